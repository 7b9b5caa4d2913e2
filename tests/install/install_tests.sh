#!/bin/sh
# The installed copy as a user gets it: install_tests.sh <check> <arguments>, one CTest test per check.
#   layout   BUILD PREFIX LIBDIR       cmake --install into PREFIX; the CLI through its bin/ link
#   kit      SOURCE PREFIX WORK GEN C  plugin/example built against PREFIX, loaded by the installed CLI
#   desktop  PREFIX                    desktop-file-validate and appstreamcli on the installed files
#   manpages PROGRAM PAGE              every option and exit status of --help in the manual page, and back
#   package  BUILD WORK LIBDIR         CPack's .deb files and their contents
#   readme-ja CLI README SOURCE        every name README-ja gives in 「」 is a text of the program, every
#                                      option one of --help's, the registry key the window's
# ZARN_VERSION in the environment: the version the build gives the programs.
# Exit 77: a tool the check needs is not installed (CTest reports the test as skipped).
set -eu

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Compares a file's bytes with the expected text given as printf format.
expect_bytes() {
    printf "$2" >"$1.expected"
    cmp "$1" "$1.expected" || fail "$1 differs: $(od -c "$1" | head -5)"
}

check=$1
shift
case "$check" in
readme-ja)
    cli=$1 readme=$2 source=$3
    export LC_ALL=C.UTF-8  # 「」 read as characters; sort and comm in one order
    # The program's texts as a user reads them: menu captions without their access key and dots.
    cat "$source/core/texts/ZarnWindowTexts.h" "$source/core/texts/ZarnMessages.h" "$source/core/texts/ZarnDataSetTexts.h" |
        grep -o '"[^"]*"' | tr -d '"' |
        sed 's/(&[A-Z])//; s/\.\.\.$//' | sort -u >program.texts
    grep -o '「[^」]*」' "$readme" | sed 's/^「//; s/」$//' | sort -u >readme.texts
    [ -s readme.texts ] || fail "no 「name」 in $readme"
    missing=$(comm -23 readme.texts program.texts)
    [ -z "$missing" ] || fail "$readme names what the program does not show: $missing"
    "$cli" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u >help.options
    grep -oE -- '--[a-z][a-z-]*' "$readme" | sort -u >readme.options
    missing=$(comm -23 readme.options help.options)
    [ -z "$missing" ] || fail "$readme names options that --help does not: $missing"
    grep -q 'settingsKey = L"Software\\\\ZarnNorvane"' "$source/win/ZarnWinForm.h" ||
        fail "the window's registry key is no longer Software\\ZarnNorvane"
    grep -qF 'HKEY_CURRENT_USER\Software\ZarnNorvane' "$readme" || fail "$readme does not name the registry key"
    grep -qF 'reg delete HKCU\Software\ZarnNorvane' "$readme" || fail "$readme does not say how to remove the key"
    ;;
layout)
    build=$1 prefix=$2 libdir=$3
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" >"$prefix.log" || fail "cmake --install: $(cat "$prefix.log")"
    for file in "$libdir/zarn_tel/zarn_tel_cli" "$libdir/zarn_tel/zarn_tel_reader" "$libdir/zarn_tel/dll/tel_phs.so" "$libdir/zarn_tel/dll/tel_090.so" \
        "$libdir/zarn_tel/dll/tel_080.so" "$libdir/zarn_tel/dll/2020/tel_2020.so" share/man/man1/zarn_tel_cli.1.gz share/doc/zarn-tel/copyright \
        include/zarn_tel/tel_abi.h "$libdir/cmake/ZarnTel/ZarnTelConfig.cmake" "$libdir/cmake/ZarnTel/ZarnTelConfigVersion.cmake"; do
        [ -f "$prefix/$file" ] || fail "not installed: $file"
    done
    link=$(readlink "$prefix/bin/zarn_tel_cli") || fail "bin/zarn_tel_cli is not a symbolic link"
    [ "$link" = "../$libdir/zarn_tel/zarn_tel_cli" ] || fail "bin/zarn_tel_cli points to $link"

    # Run from elsewhere through the link: the plug-ins are found beside the link's target.
    work=$prefix.run
    rm -rf "$work" && mkdir -p "$work" && cd "$work"
    printf '090-1001-2345\r\n0901\n０８０１４０１２３４５' >in.txt
    "$prefix/bin/zarn_tel_cli" in.txt >out.txt 2>err.txt || fail "zarn_tel_cli: $(cat err.txt)"
    expect_bytes out.txt 'ﾄﾞｺﾓ四国\t090-1001-2345\n特定できません\t0901\nﾄﾞｺﾓ関西\t０８０１４０１２３４５\n'
    [ ! -s err.txt ] || fail "messages: $(cat err.txt)"
    "$prefix/bin/zarn_tel_cli" --version >version.txt
    [ "$(head -n 1 version.txt)" = "zarn_tel_cli (ZarnNorvane) $ZARN_VERSION" ] || fail "--version: $(cat version.txt)"

    # An empty plug-in folder, and one that is a broken link: their own status and the folder named, no
    # input read.
    dll=$prefix/$libdir/zarn_tel/dll
    mv "$dll" "$dll.away"
    for broken in empty link; do
        if [ $broken = empty ]; then mkdir "$dll"; else ln -s nowhere "$dll"; fi
        status=0
        "$prefix/bin/zarn_tel_cli" </dev/zero >out.txt 2>err.txt || status=$?
        rm -rf "$dll"
        [ "$status" -eq 69 ] || fail "$broken plug-in folder: status $status"
        grep -q "no dictionary plug-in): $dll\$" err.txt || fail "$broken plug-in folder: $(cat err.txt)"
    done
    mv "$dll.away" "$dll"
    ;;
kit)
    source=$1 prefix=$2 work=$3 generator=$4 compiler=$5
    rm -rf "$work"
    cmake -S "$source" -B "$work" -G "$generator" -DCMAKE_C_COMPILER="$compiler" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_BUILD_TYPE=Release >"$work.log" 2>&1 || fail "configure: $(cat "$work.log")"
    cmake --build "$work" >>"$work.log" 2>&1 || fail "build: $(cat "$work.log")"
    [ -f "$work/tel_example.so" ] || fail "no tel_example.so: $(ls "$work")"
    printf '050-1001-2345\n05010112345\n' | "$prefix/bin/zarn_tel_cli" --dll-dir "$work" >"$work/out.txt"
    expect_bytes "$work/out.txt" 'ｻﾝﾌﾟﾙ通信\t050-1001-2345\nExample Telecom\t05010112345\n'
    # An older kit is refused: the version file answers for 0.9 only.
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(p NONE)\nfind_package(ZarnTel 0.8 REQUIRED)\n' >"$work/old.cmake"
    mkdir -p "$work/old" && cp "$work/old.cmake" "$work/old/CMakeLists.txt"
    if cmake -S "$work/old" -B "$work/old/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/old.log" 2>&1; then
        fail "find_package(ZarnTel 0.8) accepted version 0.9"
    fi
    ;;
desktop)
    prefix=$1
    command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null || exit 77
    desktop-file-validate "$prefix"/share/applications/*.desktop
    appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml
    ;;
manpages)
    program=$1 page=$2
    # Options: the first column of --help's option lines; the .TP tags of the page's OPTIONS section.
    LC_ALL=C "$program" --help | awk -F '  +' '/^  -/ { print $2 }' | grep -oE -- '--?[A-Za-z][A-Za-z-]*' | sort >help.options
    sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | awk '/^\.TP/ { getline; print }' | sed 's/\\-/-/g; s/\\f[BIR]//g' |
        grep -oE -- '--?[A-Za-z][A-Za-z-]*' | sort >page.options
    diff help.options page.options || fail "options of $program --help (<) and $page (>) differ"
    # Exit statuses: "N what" after "Exit status:" in --help; the .TP tags of the page's EXIT STATUS.
    LC_ALL=C "$program" --help | sed -n '/^Exit status:/,$p' | tr '\n' ' ' | grep -oE '(: |; )[0-9]+ [a-z]' |
        grep -oE '[0-9]+' | sort -n >help.status
    sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$page" | awk '/^\.TP/ { getline; print $2 }' | sort -n >page.status
    diff help.status page.status || fail "exit statuses of $program --help (<) and $page (>) differ"
    [ -s help.options ] && [ -s help.status ] || fail "nothing read from $program --help"
    for section in FILES EXAMPLES DATA CAUTION; do
        grep -q "^\.SH $section" "$page" || fail "$page has no $section section"
    done
    ;;
package)
    build=$1 work=$2 libdir=$3
    command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null || exit 77
    rm -rf "$work" && mkdir -p "$work"
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work.log" 2>&1 || fail "cpack: $(cat "$work.log")"
    deb=$(ls "$work"/zarn-tel_${ZARN_VERSION}-1_*.deb) || fail "no zarn-tel .deb: $(ls "$work")"
    dev=$(ls "$work"/zarn-tel-dev_${ZARN_VERSION}-1_*.deb) || fail "no zarn-tel-dev .deb: $(ls "$work")"
    dpkg-deb --contents "$deb" | awk '{ print $6 $7 $8 }' >contents.txt
    programs=./usr/$libdir/zarn_tel
    for entry in "./usr/bin/zarn_tel_cli->../$libdir/zarn_tel/zarn_tel_cli" "./usr/bin/zarn_tel->../$libdir/zarn_tel/zarn_tel" \
        "$programs/zarn_tel" "$programs/zarn_tel_cli" "$programs/zarn_tel_reader" "$programs/dll/tel_phs.so" \
        "$programs/dll/tel_090.so" "$programs/dll/tel_080.so" "$programs/dll/2020/tel_2020.so" ./usr/share/doc/zarn-tel/copyright \
        ./usr/share/doc/zarn-tel/changelog.Debian.gz ./usr/share/man/man1/zarn_tel_cli.1.gz \
        ./usr/share/man/man1/zarn_tel.1.gz ./usr/share/applications/org.example.zarnnorvane.ZarnTel.desktop \
        ./usr/share/metainfo/org.example.zarnnorvane.ZarnTel.metainfo.xml \
        ./usr/share/icons/hicolor/scalable/apps/org.example.zarnnorvane.ZarnTel.svg \
        ./usr/share/icons/hicolor/48x48/apps/org.example.zarnnorvane.ZarnTel.png; do
        grep -qxF -- "$entry" contents.txt || fail "$deb lacks $entry"
    done
    ! grep -qE 'include/|cmake/|tel_datagen' contents.txt || fail "the kit is in $deb: $(grep -E 'include/|cmake/|tel_datagen' contents.txt)"
    dpkg-deb --contents "$dev" | awk '{ print $6 }' >dev.txt
    for entry in ./usr/include/zarn_tel/tel_abi.h "./usr/$libdir/cmake/ZarnTel/ZarnTelConfig.cmake" \
        ./usr/share/zarn_tel/plugin/tel.c ./usr/share/doc/zarn-tel-dev/copyright; do
        grep -qxF -- "$entry" dev.txt || fail "$dev lacks $entry"
    done
    grep -q '^./usr/libexec/zarn_tel/tel_datagen$' dev.txt || fail "$dev lacks the table generator"
    [ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "section: $(dpkg-deb -f "$deb" Section)"
    dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends: $(dpkg-deb -f "$deb" Depends)"
    dpkg-deb -f "$deb" Description | grep -q '電話番号' || fail "no Japanese description"
    ;;
*)
    fail "unknown check $check"
    ;;
esac
