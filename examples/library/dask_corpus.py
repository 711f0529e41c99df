"""Analyses a corpus on a Dask cluster: the words are cut into partitions,
every worker loads the grammar once (a worker plugin) and analyses the
partitions it is given, and the results come back in input order.

    python3 dask_corpus.py RULES LEXICON WORDS [SCHEDULER]

Without SCHEDULER (an address such as tcp://host:8786) it starts a
LocalCluster of two worker processes on this machine."""
import sys

import distributed

import veldarin

PLUGIN = "veldarin-grammar"


class GrammarPlugin(distributed.WorkerPlugin):
    """Loads the grammar once in each worker process."""

    def __init__(self, rules, lexicon):
        self.rules = rules
        self.lexicon = lexicon
        self.grammar = None
        self.loads = 0

    def setup(self, worker):
        self.grammar = veldarin.Grammar(self.rules, self.lexicon)
        self.loads += 1


def analyse_partition(words):
    """Runs on a worker: the analyses of `words` with the worker's grammar."""
    grammar = distributed.get_worker().plugins[PLUGIN].grammar
    return grammar.recognize_many(words, threads=1, errors="warn")


def analyse_corpus(client, rules, lexicon, words, partitions):
    """Returns the analyses of every word, in input order, and how many times
    each worker loaded the grammar."""
    client.register_worker_plugin(GrammarPlugin(rules, lexicon), name=PLUGIN)
    size = -(-len(words) // partitions)
    parts = [words[i:i + size] for i in range(0, len(words), size)]
    futures = client.map(analyse_partition, parts)
    results = [analyses for part in client.gather(futures) for analyses in part]
    loads = client.run(lambda dask_worker: dask_worker.plugins[PLUGIN].loads)
    return results, loads


def main(rules, lexicon, words_file, scheduler=None):
    with open(words_file, encoding="utf-8") as f:
        words = [line.split()[0] for line in f if line.strip()]
    if scheduler:
        client = distributed.Client(scheduler)
    else:
        client = distributed.Client(distributed.LocalCluster(n_workers=2, threads_per_worker=1))
    with client:
        results, _ = analyse_corpus(client, rules, lexicon, words, partitions=16)
    for word, analyses in zip(words, results):
        for a in analyses:
            print(f"{word}\t{a.lexical}\t{a.gloss}")


if __name__ == "__main__":
    main(*sys.argv[1:])
