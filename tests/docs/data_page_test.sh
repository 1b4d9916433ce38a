#!/bin/sh
# The content file tarn(5) shows as its example is one the desktop takes as it
# stands: written with the line ends the page says (CR LF between the fields, a CR
# alone for the break inside the quotes) as both windows' files of a copy of the
# shipped data, tarn-check finds no error and no warning in it.
#   sh data_page_test.sh BUILD_DIR SOURCE_DIR
BUILD=${1:?build folder}
SOURCE=${2:?source folder}
command -v python3 >/dev/null 2>&1 || { echo "SKIP: python3 is not installed"; exit 77; }
[ -x "$BUILD/tarn-check" ] || { echo "SKIP: tarn-check is not built"; exit 77; }
exec python3 - "$BUILD" "$SOURCE" <<'PY'
import os, re, shutil, subprocess, sys, tempfile

build, source = sys.argv[1], sys.argv[2]
with open(os.path.join(source, "docs", "man", "tarn.5.in"), encoding="utf-8") as f:
    page = f.read()
# The example of the section on content files: the first .EX block after its heading.
section = page[page.index(".SH CONTENT FILES"):]
example = re.search(r"^\.EX\n(.*?)^\.EE\n", section, re.S | re.M).group(1)
lines = [line.replace("\\&", "").replace("\\e", "\\") for line in example.split("\n")[:-1]]

# Fields one a line with CR LF; inside the quotes a line break is a CR alone.
content, quoted = b"", False
for line in lines:
    content += line.encode()
    quoted ^= line.count('"') % 2 == 1
    content += b"\r" if quoted else b"\r\n"

scratch = tempfile.mkdtemp(prefix="data_page_test.")
data = os.path.join(scratch, "data")
shutil.copytree(os.path.join(source, "data"), data)
for name in ("info.twc", "app2.twc"):
    with open(os.path.join(data, name), "wb") as f:
        f.write(content)
run = subprocess.run([os.path.join(build, "tarn-check"), "--quiet", "--data", data],
                     capture_output=True, text=True)
shutil.rmtree(scratch)
if run.returncode != 0 or run.stdout or run.stderr:
    print(f"FAIL: tarn-check exits {run.returncode} on tarn(5)'s example content file:")
    print(run.stdout + run.stderr, end="")
    sys.exit(1)
PY
