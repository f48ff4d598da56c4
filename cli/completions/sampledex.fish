# fish completion for sampledex

set -l commands info dump build convert check default import-pac diff merge prs

complete -c sampledex -f
complete -c sampledex -s q -l quiet -d 'Show no progress and no import report'
complete -c sampledex -s f -l force -d 'Write binary data to a terminal too'
complete -c sampledex -s h -l help -d 'Show the help and exit'
complete -c sampledex -s V -l version -d 'Print the version and exit'

complete -c sampledex -n "not __fish_seen_subcommand_from $commands" -a info -d 'Show the description, the entries and the highest sample ID'
complete -c sampledex -n "not __fish_seen_subcommand_from $commands" -a dump -d 'Write the whole descriptor to standard output'
complete -c sampledex -n "not __fish_seen_subcommand_from $commands" -a build -d 'Write a descriptor from a JSON document'
complete -c sampledex -n "not __fish_seen_subcommand_from $commands" -a convert -d 'Rewrite a descriptor plain or PRS-compressed'
complete -c sampledex -n "not __fish_seen_subcommand_from $commands" -a check -d 'Find what makes no sense in descriptors'
complete -c sampledex -n "not __fish_seen_subcommand_from $commands" -a default -d 'Write the built-in default descriptor'
complete -c sampledex -n "not __fish_seen_subcommand_from $commands" -a import-pac -d 'Add or update an entry for each PAC archive'
complete -c sampledex -n "not __fish_seen_subcommand_from $commands" -a diff -d 'Show how two descriptors differ, by their sense'
complete -c sampledex -n "not __fish_seen_subcommand_from $commands" -a merge -d 'Merge two descriptors\' changes (a git merge driver)'
complete -c sampledex -n "not __fish_seen_subcommand_from $commands" -a prs -d 'The PRS codec on any file'

# Files after any command; the prs command first takes its operation.
complete -c sampledex -n "__fish_seen_subcommand_from info dump build convert check default import-pac diff merge" -F
complete -c sampledex -n "__fish_seen_subcommand_from prs; and not __fish_seen_subcommand_from compress decompress" -a 'compress decompress'
complete -c sampledex -n "__fish_seen_subcommand_from compress decompress" -F

complete -c sampledex -n "__fish_seen_subcommand_from info dump build convert check default import-pac diff merge" -l prs -d 'The descriptor is PRS-compressed'
complete -c sampledex -n "__fish_seen_subcommand_from info dump build convert check default import-pac diff merge" -l plain -d 'The descriptor is plain'
complete -c sampledex -n "__fish_seen_subcommand_from dump" -l format -x -a 'json csv text' -d 'Output form'
complete -c sampledex -n "__fish_seen_subcommand_from info dump build import-pac check diff merge" -l encoding -x -a 'utf-8 1252 932' -d 'Encoding of the names and the description'
complete -c sampledex -n "__fish_seen_subcommand_from diff" -l format -x -a 'text json' -d 'Output form'
complete -c sampledex -n "__fish_seen_subcommand_from merge" -l report -r -F -d 'Write the conflicts as JSON'
complete -c sampledex -n "__fish_seen_subcommand_from merge" -l name -x -d 'What OURS is called in messages'
complete -c sampledex -n "__fish_seen_subcommand_from info dump diff merge convert check import-pac" -l from -x -a 'bin prs' -d 'Form read'
complete -c sampledex -n "__fish_seen_subcommand_from build convert default import-pac" -l to -x -a 'bin prs' -d 'Form written'
complete -c sampledex -n "__fish_seen_subcommand_from import-pac" -l at -x -d 'Position of the first new entry'
complete -c sampledex -n "__fish_seen_subcommand_from check" -l pac-dir -x -a '(__fish_complete_directories)' -d 'Folder of the PAC archives'
complete -c sampledex -n "__fish_seen_subcommand_from check" -l format -x -a 'text json' -d 'Output form'
