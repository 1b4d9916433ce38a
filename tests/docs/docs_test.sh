#!/bin/sh
# The documents a newcomer reads: README.md stays short (under 250 lines) with the
# desktop's picture in its first 30, and every relative link in README.md,
# ARCHITECTURE.md, CONTRIBUTING.md and docs/*.md names a file that exists and, with
# a #fragment, a heading that exists in it, so that moving a section breaks no link.
#   sh docs_test.sh SOURCE_DIR
SOURCE=${1:?source folder}
command -v python3 >/dev/null 2>&1 || { echo "SKIP: python3 is not installed"; exit 77; }
exec python3 - "$SOURCE" <<'PY'
import os, re, sys, unicodedata

source = sys.argv[1]
failures = []

def fail(why):
    failures.append(why)

def lines_outside_code(path):
    # (number, line) of the lines outside fenced blocks, inline code removed.
    inside = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.lstrip().startswith("```"):
                inside = not inside
                continue
            if not inside:
                yield number, re.sub(r"`[^`]*`", "", line)

def slug(heading):
    # The anchor a heading gets on a forge's page: lower case, punctuation gone,
    # spaces made hyphens.
    text = re.sub(r"`", "", heading.strip()).lower()
    kept = "".join(c for c in text
                   if c in " -_" or unicodedata.category(c)[0] in "LN")
    return kept.replace(" ", "-")

def anchors(path):
    found, seen = set(), {}
    for _, line in lines_outside_code(path):
        m = re.match(r"#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not m:
            continue
        base = slug(m.group(1))
        n = seen.get(base, 0)
        seen[base] = n + 1
        found.add(base if n == 0 else f"{base}-{n}")
    return found

readme = os.path.join(source, "README.md")
with open(readme, encoding="utf-8") as f:
    readme_lines = f.read().split("\n")
if readme_lines and readme_lines[-1] == "":
    readme_lines.pop()
if len(readme_lines) >= 250:
    fail(f"README.md has {len(readme_lines)} lines: a newcomer's page stays under 250")
picture = [n for n, line in enumerate(readme_lines, 1) if re.search(r"!\[[^]]*\]\(docs/desktop\.png\)", line)]
if not picture or picture[0] > 30:
    fail("README.md shows docs/desktop.png " +
         (f"first at line {picture[0]}" if picture else "nowhere") + ": it belongs in the first 30 lines")

documents = ["README.md", "ARCHITECTURE.md", "CONTRIBUTING.md"]
docs = os.path.join(source, "docs")
documents += sorted("docs/" + n for n in os.listdir(docs) if n.endswith(".md"))
link = re.compile(r"\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
for document in documents:
    path = os.path.join(source, document)
    if not os.path.isfile(path):
        fail(f"{document} is missing")
        continue
    for number, line in lines_outside_code(path):
        for target in link.findall(line):
            if re.match(r"[a-z][a-z0-9+.-]*:", target):
                continue  # an address, not a file of the tree
            name, _, fragment = target.partition("#")
            where = os.path.normpath(os.path.join(os.path.dirname(path), name)) if name else path
            place = f"{document}:{number}: {target}"
            if not os.path.exists(where):
                fail(f"{place}: no such file")
            elif fragment and where.endswith(".md") and fragment not in anchors(where):
                fail(f"{place}: no heading with that anchor")

for why in failures:
    print("FAIL:", why)
sys.exit(1 if failures else 0)
PY
