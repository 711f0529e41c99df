// Recognizes a word and generates its surface forms again.
//   recognize RULES LEXICON WORD
#include <iostream>

#include <veldarin/veldarin.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: recognize RULES LEXICON WORD\n";
    return 2;
  }
  // Grammar::load and recognize report failures by throwing veldarin::Error; its messages go to
  // standard error and the program exits 1, while a wrong argument count exits 2.
  try {
    const veldarin::Grammar grammar = veldarin::Grammar::load(argv[1], argv[2]);
    veldarin::Messages messages;
    // Each line holds the lexical form, the gloss, then every surface form generated back from
    // that lexical form.
    for (const veldarin::Analysis& analysis : grammar.recognize(argv[3], {}, &messages)) {
      std::cout << analysis.lexical << ' ' << analysis.gloss;
      for (const std::string& surface : grammar.generate(analysis.lexical)) std::cout << ' ' << surface;
      std::cout << '\n';
    }
    for (const veldarin::Message& message : messages) std::cerr << message.to_string() << '\n';
  } catch (const veldarin::Error& error) {
    for (const veldarin::Message& message : error.messages()) std::cerr << message.to_string() << '\n';
    return 1;
  }
  return 0;
}
