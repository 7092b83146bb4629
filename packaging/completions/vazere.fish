# fish completion for vazere, the command-line companion of Vazere Cleaner.

# In the place of the command, and not after --help or --version, which end the line.
set -l first "__fish_use_subcommand; and not __fish_seen_argument -s h -l help -l version"
complete -c vazere -f
complete -c vazere -s h -l help -d "Show the usage and exit"
complete -c vazere -n $first -l version -d "Show the version and exit"
complete -c vazere -n $first -a scan -d "List the folders found below PATH"
complete -c vazere -n $first -a remove -d "Remove each PATH"

set -l scan "__fish_seen_subcommand_from scan"
complete -c vazere -n $scan -l mode -x -a "all\t'Every category (default)' ai\t'The AI coding assistants' npm\tnode_modules" -d "The categories to look for"
complete -c vazere -n $scan -l threads -x -d "The threads that walk and measure (1-1024)"
complete -c vazere -n $scan -l json -d "One JSON object per find and line"
complete -c vazere -n $scan -l sort -x -a "size\t'Largest first'" -d "The order of the finds"
complete -c vazere -n $scan -l older-than -x -d "Only finds in which nothing changed for DAYS days"
complete -c vazere -n $scan -l min-size -x -d "Only finds of at least BYTES bytes"
complete -c vazere -n $scan -a "(__fish_complete_directories (commandline -ct))"

# A removal takes single entries as well as folders.
complete -c vazere -n "__fish_seen_subcommand_from remove" -F
