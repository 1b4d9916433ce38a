#!/bin/sh
# The options the documents name are the programs' own: every option a program's
# --help lists is described in its man page (and tarn's in the README's table),
# and no man page, README.md or docs/*.md names an option for a program that the
# program itself refuses as unknown. Whether a program knows an option is asked
# of the program ("PROGRAM --help OPTION" says "unknown option" or does not), so
# an older form it still takes, such as tarn-shot's --dir, may be written too.
#   sh options_test.sh BUILD_DIR SOURCE_DIR
BUILD=${1:?build folder}
SOURCE=${2:?source folder}
command -v python3 >/dev/null 2>&1 || { echo "SKIP: python3 is not installed"; exit 77; }
exec python3 - "$BUILD" "$SOURCE" <<'PY'
import os, re, subprocess, sys, tempfile

build, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
programs = ["tarn", "tarn-check", "tarn-shot", "tarn-font"]
for p in programs:
    if not os.access(os.path.join(build, p), os.X_OK):
        print(f"SKIP: {p} is not built")
        sys.exit(77)

failures = []
def fail(why):
    failures.append(why)

# An option: "-h" or "--own-or-shipped", not the "-only" of "LF-only" nor "--" alone.
OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")
PROGRAM = re.compile(r"^(?:.*/)?(tarn(?:-check|-shot|-font)?)$")

scratch = tempfile.mkdtemp(prefix="options_test.")
def run(program, *args):
    # In a scratch folder with a home of its own and no display, so that nothing
    # it does reaches a real desktop or a person's files.
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env.update(HOME=scratch, XDG_DATA_HOME=os.path.join(scratch, "data"),
               XDG_CONFIG_HOME=os.path.join(scratch, "config"))
    return subprocess.run([os.path.join(build, program), *args], cwd=scratch, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True)

helped = {p: set(OPTION.findall(run(p, "--help").stdout)) for p in programs}
for p in programs:
    if "--help" not in helped[p]:
        fail(f"{p} --help lists no options at all")

known_cache = {}
def knows(program, option):
    if (program, option) not in known_cache:
        err = run(program, "--help", option).stderr
        known_cache[program, option] = f"unknown option '{option}'" not in err
    return known_cache[program, option]

def check_named(where, program, option):
    owners = [program] if program else programs
    if not any(knows(p, option) for p in owners):
        fail(f"{where}: {option} is not an option of {' or '.join(owners)}")

# ---- The man pages ---------------------------------------------------------------

def man_text(path):
    # The roff source as words: comments dropped, escapes made plain characters.
    lines = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith(('.\\"', "'\\\"")):
                continue
            line = line.replace("\\-", "-").replace("\\(aq", "'")
            line = re.sub(r"\\f[BIRP]|\\f\(..|\\&|\\\(lq|\\\(rq", "", line)
            # A usage error's message quotes an option no program has.
            line = re.sub(r"unknown option '[^']*'", "", line)
            lines.append(line)
    return lines

man = os.path.join(source, "docs", "man")
pages = sorted(n for n in os.listdir(man) if re.fullmatch(r"tarn[\w-]*\.[1-8]\.in", n))
for page in pages:
    name, section = page[:-3].rsplit(".", 1)
    own = name if section == "1" else None
    lines = man_text(os.path.join(man, page))
    named = set()
    for number, line in enumerate(lines, 1):
        # An option belongs to the program named before it on its line, else to
        # the page's own program (any program on a page of a file format).
        owner = own
        words = re.split(r"[\s\"]+", line)
        for word in words:
            if m := PROGRAM.match(word):
                owner = m.group(1)
            for option in OPTION.findall(word):
                if not word.startswith(option) and not word.startswith(("[" + option, "(" + option)):
                    continue
                named.add(option)
                check_named(f"docs/man/{page}:{number}", owner, option)
    if own:
        for option in sorted(helped[own] - named):
            fail(f"docs/man/{page}: {own} --help lists {option}, which the page does not describe")

# ---- README.md and docs/*.md -------------------------------------------------------

def code_spans(path):
    # (line number, text) of every inline code span and every line of a fenced block.
    inside = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.lstrip().startswith("```"):
                inside = not inside
                continue
            if inside:
                yield number, line.split(" #", 1)[0]
            else:
                for span in re.findall(r"`([^`]+)`", line):
                    yield number, span

SEPARATORS = {"|", "||", "&&", ";", "then", "or", "and"}
documents = ["README.md"] + sorted(
    "docs/" + n for n in os.listdir(os.path.join(source, "docs")) if n.endswith(".md"))
readme_named = set()
for document in documents:
    for number, span in code_spans(os.path.join(source, document)):
        words = span.split()
        if not words:
            continue
        # In the README, whose table is tarn's command line, a span that starts with
        # an option names one of some Tarn program's. Elsewhere an option is Tarn's
        # only after a program's name: a bare one may be a compiler's or cmake's, and
        # one after another command (cp, make, ctest) is that command's.
        bare = document == "README.md" and OPTION.fullmatch(words[0].split("=")[0].strip("[("))
        owner = None if bare else False
        for word in words:
            if m := PROGRAM.match(word):
                owner = m.group(1)
                continue
            if word in SEPARATORS or word.startswith((">", "2>", "<")):
                owner = False
                continue
            option = word.strip("[(").split("=")[0].rstrip("]),.;:")
            if owner is False or not OPTION.fullmatch(option):
                continue
            if document == "README.md":
                readme_named.add((owner, option))
            check_named(f"{document}:{number}", owner, option)

# The README's table is tarn's whole command line.
readme_options = {o for p, o in readme_named if p in (None, "tarn")}
for option in sorted(helped["tarn"] - readme_options):
    fail(f"README.md: tarn --help lists {option}, which the README does not")

for why in failures:
    print("FAIL:", why)
sys.exit(1 if failures else 0)
PY
