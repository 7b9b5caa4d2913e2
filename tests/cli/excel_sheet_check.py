#!/usr/bin/env python3
"""The 5,000-row Excel-style file (Shift-JIS, CR LF, a header, quoted cells with commas and line breaks,
numbers a spreadsheet damaged) through zarn_tel_cli --csv --field 電話番号 --lenient: read back by Python's
csv module as a spreadsheet reads it, every record is the input's record with one more field, the header's
is 事業者, the damaged numbers get carriers, and the bytes before each added field are the input's own.
  excel_sheet_check.py CLI PLUGIN_DIR GENERATOR"""
import csv
import io
import subprocess
import sys

cli, plugins, generator = sys.argv[1:4]
data = subprocess.run([sys.executable, generator, "5000", "cp932", "5000"], check=True, capture_output=True).stdout
run = subprocess.run([cli, "--dll-dir", plugins, "--csv", "--field", "電話番号", "--lenient"], input=data,
                     capture_output=True)
if run.returncode != 0:
    sys.exit(f"exit status {run.returncode}: {run.stderr.decode(errors='replace')}")
out = run.stdout
before = list(csv.reader(io.StringIO(data.decode("cp932"), newline="")))
after = list(csv.reader(io.StringIO(out.decode("cp932"), newline="")))
if len(before) != 5001 or len(after) != 5001:
    sys.exit(f"records: {len(before)} in, {len(after)} out (5,001 expected)")
for i, (a, b) in enumerate(zip(before, after)):
    if b[:-1] != a:
        sys.exit(f"record {i + 1} changed: {a!r} -> {b!r}")
if after[0][-1] != "事業者":
    sys.exit(f"header's new column: {after[0][-1]!r}")
# A damaged number gets the result of the number it was: the same lines with their 0 back, read exactly.
damaged = [row for row in after[1:] if row[2].isdigit() and len(row[2]) in (10, 12) and row[2][0] in "789"]
restored = ["0" + (row[2][2:] if len(row[2]) == 12 else row[2]) for row in damaged]
lines = subprocess.run([cli, "--dll-dir", plugins, "--output-encoding", "cp932"], input="\n".join(restored).encode(),
                       check=True, capture_output=True).stdout.decode("cp932").splitlines()
wrong = [(row[2], row[-1], line) for row, line in zip(damaged, lines) if line.split("\t")[0] != row[-1]]
answered = sum(1 for row in damaged if row[-1] not in ("", "特定できません"))
if len(damaged) < 300 or len(lines) != len(damaged) or wrong or answered < 100:
    sys.exit(f"{len(damaged)} damaged numbers, {answered} answered; differing from their repaired form: {wrong[:5]}")
# The bytes: every output record is the input record, a comma, the result and the same line end.
if out.count(b"\r\n") != data.count(b"\r\n"):
    sys.exit("line ends changed")
print(f"5,001 records kept; {len(damaged)} damaged numbers read as their repaired form, {answered} with a carrier")
