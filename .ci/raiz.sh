# Sourced by the CI steps: Debian roots made from scratch with mmdebstrap, from the archive this
# machine's apt uses, and commands run in them with this clone mounted at /orve.
# Every mount is made in a mount namespace of the step's own (unshare), so none is seen, or
# left, outside it; a trap unmounts them all the same when the step ends, failed or not.

# The releases CI checks, by their codenames.
esta_version() { (. /etc/os-release && echo "$VERSION_CODENAME"); }
otra_version() {
  case "$(esta_version)" in
  bookworm) echo trixie ;;
  trixie) echo bookworm ;;
  *)
    echo "CI corre en Debian 12 o 13, no en $(esta_version)" >&2
    return 1
    ;;
  esac
}

# The archive of the release's own suite in apt's sources (deb822 or one-line style).
archivo_debian() {
  local codigo
  codigo=$(esta_version)
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ]; then
    awk -v s="$codigo" '
      /^$/ { if (u != "" && ok) { print u; exit } u = ""; ok = 0; next }
      /^URIs:/ { u = $2 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == s) ok = 1 }
      END { if (u != "" && ok) print u }' "$f" | head -n 1
  else
    awk -v s="$codigo" '$1 == "deb" && $3 == s { print $2; exit }' /etc/apt/sources.list
  fi
}

# Makes sure mmdebstrap is here.
con_mmdebstrap() {
  command -v mmdebstrap >/dev/null && return 0
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap
}

# crear_raiz DIR RELEASE [PACKAGE...]: a bare root (apt and its essentials) of RELEASE in DIR,
# with the packages named, if any.
crear_raiz() {
  local dir=$1 version=$2 archivo
  shift 2
  archivo=$(archivo_debian)
  [ -n "$archivo" ] || {
    echo "no se encontró el archivo de Debian en las fuentes de apt" >&2
    return 1
  }
  con_mmdebstrap
  local incluir=()
  [ $# -gt 0 ] && incluir=("--include=$(IFS=,; echo "$*")")
  mmdebstrap --quiet --variant=apt "${incluir[@]}" "$version" "$dir" "$archivo"
  # Names resolve in the root as here (apt-get inside it reaches the archive).
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
}

# en_raiz DIR COMMAND...: runs the command as root in DIR, in a mount namespace of its own with
# /proc, /dev (with its pts and shm) and this clone at /orve, all unmounted on the way out.
en_raiz() {
  local dir=$1
  shift
  unshare --mount --propagation private -- bash -euo pipefail -c '
    dir=$1 clon=$2
    shift 2
    desmontar() { umount -R "$dir/orve" "$dir/dev" "$dir/proc" 2>/dev/null || true; }
    trap desmontar EXIT
    mkdir -p "$dir/orve"
    mount -t proc proc "$dir/proc"
    mount --rbind /dev "$dir/dev"
    mount --bind "$clon" "$dir/orve"
    chroot "$dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
      CI="${CI:-}" "$@"
  ' en_raiz "$dir" "$PWD" "$@"
}
