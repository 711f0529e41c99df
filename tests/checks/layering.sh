#!/bin/sh
# Checks that every library folder includes project headers only from the
# folders it stands on: shell -> commands -> engine -> lexicon -> rules ->
# support, with words (on support alone) used by shell and commands, and
# notation (the readers of other notations) beside engine, on lexicon.
# Usage: layering.sh SOURCE_DIR
set -u
cd "$1" || exit 2

allowed() {
  case $1 in
    support)  echo "support" ;;
    words)    echo "words support" ;;
    rules)    echo "rules support" ;;
    lexicon)  echo "lexicon rules support" ;;
    engine)   echo "engine lexicon rules support" ;;
    notation) echo "notation lexicon rules support" ;;
    commands) echo "commands engine notation lexicon rules words support" ;;
    shell)    echo "shell commands engine notation lexicon rules words support" ;;
  esac
}

status=0
for folder in support words rules lexicon engine notation commands shell; do
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -f "$file" ] || continue
    for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^/"]*\)\/.*".*/\1/p' "$file"); do
      case " $(allowed "$folder") " in
        *" $included "*) ;;
        *) echo "$file includes a header of $included/, which $folder/ may not use"
           status=1 ;;
      esac
    done
  done
done
exit $status
