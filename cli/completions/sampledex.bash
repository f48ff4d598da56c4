# bash completion for sampledex                              -*- shell-script -*-

_sampledex()
{
    local cur prev words cword
    _init_completion || return

    local commands="info dump build convert check default import-pac diff merge prs"
    local global="-q --quiet -f --force -h --help -V --version"

    # The command is the first word that is not an option; "prs" takes one more.
    local i command="" operation=""
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == -* ]] && continue
        if [[ -z $command ]]; then
            command=${words[i]}
        elif [[ $command == prs && -z $operation ]]; then
            operation=${words[i]}
            break
        else
            break
        fi
    done

    case $prev in
        --format)
            if [[ $command == diff || $command == check ]]; then
                COMPREPLY=($(compgen -W "text json" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "json csv text" -- "$cur"))
            fi
            return
            ;;
        --report)
            _filedir
            return
            ;;
        --pac-dir)
            _filedir -d
            return
            ;;
        --encoding)
            COMPREPLY=($(compgen -W "utf-8 1252 932" -- "$cur"))
            return
            ;;
        --from | --to)
            COMPREPLY=($(compgen -W "bin prs" -- "$cur"))
            return
            ;;
        --at)
            return
            ;;
    esac

    local options
    case $command in
        "")
            COMPREPLY=($(compgen -W "$commands $global" -- "$cur"))
            return
            ;;
        info) options="--prs --plain --from --encoding" ;;
        dump) options="--prs --plain --from --format --encoding" ;;
        build) options="--prs --plain --to --encoding" ;;
        default) options="--prs --plain --to" ;;
        convert) options="--from --to --prs --plain" ;;
        check) options="--prs --plain --from --pac-dir --format --encoding" ;;
        import-pac) options="--prs --plain --from --to --at --encoding" ;;
        diff) options="--format --prs --plain --from --encoding" ;;
        merge) options="--report --name --prs --plain --from --encoding" ;;
        prs)
            if [[ -z $operation ]]; then
                COMPREPLY=($(compgen -W "compress decompress $global" -- "$cur"))
                return
            fi
            options=""
            ;;
        *) return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options $global" -- "$cur"))
    else
        _filedir
    fi
} &&
    complete -F _sampledex sampledex

# ex: filetype=sh
