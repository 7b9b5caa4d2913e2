# `make package` (the build's `package` target): two Debian packages written by CPack,
#   zarn-tel_<version>-1_<arch>.deb      the programs, plug-ins, manual pages and desktop files
#   zarn-tel-dev_<version>-1_<arch>.deb  the kit for building plug-ins elsewhere (find_package(ZarnTel))
# Their dependencies are computed from the binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zarn-tel")
set(CPACK_PACKAGE_VENDOR "ZarnNorvane developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "ZarnNorvane developers <packaging@zarnnorvane.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ZARN_COMMENTS}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
# Only the two components: the test framework and anything else that installs stays out.
set(CPACK_COMPONENTS_ALL runtime dev)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME "zarn-tel")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION "utils")
# Qt loads its SVG icon engine at run time, so the library scan does not see it; the menu pictures need it.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libqt6svg6")
# A Debian description: a synopsis line, then the long text; " ." stands for an empty line.
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
"carrier of Japanese telephone numbers / 電話番号のキャリア判定
ZarnNorvane tells, for a list of Japanese telephone numbers, the carrier
each number's six-digit block was designated to: zarn_tel in a window
(type, paste, open or drop the list; sort, copy or save the results),
zarn_tel_cli for scripts and long lists.
.
The number tables come as plug-ins in the program's dll folder and hold
the PHS (070), 090 and 080 blocks designated in August and September
2005. A number may since have moved to another carrier.
.
ZarnNorvane は、日本の電話番号の一覧について、番号ごとに 6 桁の番号帯が
割り当てられた事業者（キャリア）を表示します。zarn_tel はウィンドウで、
zarn_tel_cli はスクリプトや大きな一覧のためのコマンドラインツールです。
番号の表は 2005 年 8 月・9 月時点の PHS (070)、090、080 の番号帯です。
その後、番号ポータビリティで別の事業者へ移った番号もあります。")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME "zarn-tel-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "cmake (>= 3.25), make | ninja-build, gcc | c-compiler, libc6-dev | libc-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_RECOMMENDS "zarn-tel (= ${PROJECT_VERSION}-1)")
set(CPACK_COMPONENT_DEV_DESCRIPTION
"kit for ZarnNorvane dictionary plug-ins / 辞書プラグイン開発キット
The files to build a dictionary plug-in for ZarnNorvane (zarn_tel) from a
table of number prefixes and carrier names outside the ZarnNorvane source:
tel_abi.h, the plug-in source, the table generator and the CMake package
ZarnTel:
.
  find_package(ZarnTel 0.9 REQUIRED)
  zarn_add_tel_plugin(tel_mine TABLE mine.tsv)
.
ZarnNorvane の電話番号辞書プラグインを、番号の表から作るためのファイル一式
（ヘッダ、プラグインのソース、表の変換プログラム、CMake パッケージ）です。")

include(CPack)
cpack_add_component(runtime DISPLAY_NAME "ZarnNorvane")
cpack_add_component(dev DISPLAY_NAME "ZarnNorvane plug-in kit")
