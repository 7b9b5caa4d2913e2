#!/usr/bin/env python3
"""zarn_tel_cli.exe under Wine and the Linux zarn_tel_cli give the same bytes for large files.

A file of 8 MiB or more is decided and read in parts by several threads at once; this compares the two
tools on such a file in UTF-8 (non-ASCII on every line, so a wrongly read part shows as mojibake) and on
its Shift-JIS copy, and on the same files through --summary.
    wine_same_bytes.py LINUX_CLI WINDOWS_CLI WINE_RUN WORK_DIR
"""
import os
import random
import subprocess
import sys


def lines():
    forms = [
        "090-{0:04d}-{1:04d}（携帯）",
        "０８０{0:04d}{1:04d}",
        "070-{0:04d}-{1:04d} 山田",
        "090 {0:04d} {1:04d}",
        "電話 080-{0:04d}-{1:04d}",
        "０９０－{0:04d}－{1:04d}",
    ]
    rng = random.Random(27)
    for i in range(480_000):
        form = forms[i % len(forms)]
        yield form.format(rng.randrange(10_000), rng.randrange(10_000))


def run(command):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    return done.returncode, done.stdout, done.stderr


def main():
    linux, windows, wine_run, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    text = "".join(line + "\n" for line in lines())
    files = {
        "utf8.txt": text.encode("utf-8"),
        "cp932.txt": text.encode("cp932"),
    }
    failures = 0
    print(f"processors visible: {os.cpu_count()} (affinity {len(os.sched_getaffinity(0))})")
    for name, data in files.items():
        assert len(data) >= 8 * 1024 * 1024, f"{name} is only {len(data)} bytes"
        path = os.path.join(work, name)
        with open(path, "wb") as out:
            out.write(data)
        for options in ([], ["--summary"], ["--lenient"]):
            want = run([linux, *options, path])
            got = run([wine_run, windows, *options, path])
            label = " ".join([*options, name])
            if want[0] != 0:
                print(f"FAIL {label}: the Linux tool ended with {want[0]}: {want[2].decode(errors='replace')}")
                failures += 1
            elif got[:2] != want[:2]:
                at = next((i for i, (a, b) in enumerate(zip(got[1], want[1])) if a != b), min(len(got[1]), len(want[1])))
                print(f"FAIL {label}: status {got[0]} (want {want[0]}), {len(got[1])} bytes (want {len(want[1])}), "
                      f"first difference at byte {at}: {got[1][at:at + 60]!r} against {want[1][at:at + 60]!r}\n"
                      f"{got[2].decode(errors='replace')}")
                failures += 1
            else:
                print(f"ok   {label}: {len(got[1])} bytes, the same")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
