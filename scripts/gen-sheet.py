#!/usr/bin/env python3
"""A customer table as a Japanese spreadsheet saves it: a header, CR LF, quoted cells with commas, quotes
and line breaks, and phone numbers as people type them, some damaged as a "General" cell damages them
(9012345678 without its 0, 819012345678 without its plus).
  scripts/gen-sheet.py ROWS ENCODING [SEED] > file.csv     (ENCODING: cp932 or utf-8)"""
import random
import sys

rows = int(sys.argv[1])
encoding = sys.argv[2]
r = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 30)
names = ["山田太郎", "佐藤花子", "鈴木一郎", "高橋", "田中 美咲", "伊藤, 健", "渡辺\"ナベ\"", "ＡＢＣ商事"]
cities = ["東京都千代田区", "大阪府大阪市北区", "札幌市中央区", "福岡県福岡市", "那覇市"]
prefixes = ["090", "080", "070"]

def phone():
    p = r.choice(prefixes)
    a, b = r.randrange(10000), r.randrange(10000)
    form = r.random()
    if form < 0.06:
        return f"{p[1:]}{a:04d}{b:04d}"  # the leading 0 lost
    if form < 0.12:
        return f"81{p[1:]}{a:04d}{b:04d}"  # the plus lost
    if form < 0.5:
        return f"{p}-{a:04d}-{b:04d}"
    if form < 0.8:
        return f"{p}{a:04d}{b:04d}"
    return f"({p}) {a:04d}-{b:04d}"

def cell(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text

out = sys.stdout.buffer
chunk = ["ID,氏名,電話番号,住所,メモ\r\n"]
for i in range(rows):
    memo = ""
    x = r.random()
    if x < 0.02:
        memo = "折り返し希望\r\n午後のみ"
    elif x < 0.025:
        memo = "旧番号あり\r古い"
    elif x < 0.1:
        memo = "要確認, 再送"
    address = f"{r.choice(cities)}{r.randrange(1, 9)}-{r.randrange(1, 30)}"
    if r.random() < 0.3:
        address += f", {r.randrange(100, 999)}号室"
    chunk.append(",".join([f"{i + 1:010d}", cell(r.choice(names)), phone(), cell(address), cell(memo)]) + "\r\n")
    if len(chunk) >= 20000:
        out.write("".join(chunk).encode(encoding))
        chunk = []
out.write("".join(chunk).encode(encoding))
