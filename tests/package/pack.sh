# Sourced by contents.sh and app.sh: packs the package in SOURCE_DIR into WORK_DIR as an app's install would get it
# and sets $tarball. npm's cache is kept in WORK_DIR.
rm -rf "$work"
mkdir -p "$work"
export npm_config_cache="$work/npm-cache" npm_config_update_notifier=false
name=$(cd "$source" && npm pack --silent --pack-destination "$work" | tail -n 1)
tarball="$work/$name"
[ -f "$tarball" ] || { echo "FAIL: npm pack made no tarball" >&2; exit 1; }
