# Tarn: the two everyday commands are `make run` and `make test`; while changing
# code, `make check` (the unit tests, in seconds).
# Also: `make install` (to PREFIX, default /usr/local), `make package` (a .deb),
# `make package-rpm` (an .rpm), `make dist` (the source tarball of what git tracks),
# `make bench` (the performance table; `make bench-loop` times make test too),
# `make fuzz` (each fuzz target for 60 s), `make fuzz-long` (each fuzz target on
# all cores for FUZZ_RUNS executions),
# `make format` (the C++ in its house style, .clang-format),
# `make soak` (the real desktop for 60 s under load), `make test-compilers` (every
# build with gcc 12, clang 14 and clang 16, -Werror), `make web` (the page, in
# build-web/), `make web-run` (the page served on 127.0.0.1) and `make doc-pictures`
# (the page's pictures in docs/web.md).
BUILD       ?= build
RUN_BUILD   ?= $(BUILD)-run
ASAN_BUILD  ?= $(BUILD)-asan
FUZZ_BUILD  ?= $(BUILD)-fuzz
BENCH_BUILD ?= $(BUILD)-bench
WEB_BUILD   ?= $(BUILD)-web
WEB_PORT    ?= 8080
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX      ?= /usr/local
# What building and running need; then what packaging adds (dpkg-shlibdeps and the
# file(1) that cpack asks it with; rpmbuild); then what the tests, benchmarks and
# fuzzers add (lintian, appstreamcli, xprop, debhelper, autopkgtest, rpmlint, the other
# compilers, diffoscope among them). Debian's names, then Fedora's for the same, which
# setup prints where it cannot install itself.
RUN_PACKAGES     := cmake make g++ pkg-config libsdl2-dev libpng-dev libfreetype-dev librsvg2-bin
DEB_PACKAGES     := dpkg-dev file
RPM_PACKAGES     := rpm
TEST_PACKAGES    := libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xdotool x11-apps \
                    imagemagick weston desktop-file-utils man-db strace libx11-dev lintian \
                    appstream x11-utils git time twm openbox clang-16 clang-format diffoscope-minimal \
                    debhelper autopkgtest xauth xdg-user-dirs rpmlint
PACKAGES    := $(RUN_PACKAGES) $(DEB_PACKAGES) $(RPM_PACKAGES) $(TEST_PACKAGES)
RUN_PACKAGES_FEDORA  := cmake make gcc-c++ pkgconf-pkg-config SDL2-devel libpng-devel freetype-devel \
                        librsvg2-tools
RPM_PACKAGES_FEDORA  := rpm-build
TEST_PACKAGES_FEDORA := gtest-devel google-benchmark-devel clang compiler-rt xorg-x11-server-Xvfb \
                        xdotool xorg-x11-apps ImageMagick weston desktop-file-utils man-db strace \
                        libX11-devel appstream xprop git rpmlint time twm openbox diffoscope clang-tools-extra
# Where there is no dpkg, what setup looks for instead: commands, and pkg-config's
# modules (pc:NAME).
RUN_CHECKS  := cmake make c++ pkg-config rsvg-convert pc:sdl2 pc:libpng pc:freetype2
RPM_CHECKS  := rpmbuild
TEST_CHECKS := pc:gtest Xvfb xdotool xwd convert desktop-file-validate appstreamcli git
# The page: emscripten (with node and python3), rsvg-convert for its icons and groff for its
# help; its tests add Chromium, Firefox ESR, npm (for puppeteer-core) and GoogleTest's sources.
WEB_PACKAGES      := emscripten librsvg2-bin groff-base
WEB_TEST_PACKAGES := chromium firefox-esr libgtest-dev
CMAKE_ARGS  ?=
SANITIZE    := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
FUZZ_SECONDS ?= 10
FUZZ_RUNS   ?= 10000000
FUZZ_JOBS   ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: web web-run web-build-tests web-npm test-web web-bench doc-pictures setup-web setup-web-test
.PHONY: run test build setup clean test-asan fuzz-build test-fuzz fuzz fuzz-long soak bench \
        run-build setup-run setup-package setup-package-rpm install package package-rpm dist \
        test-compilers check bench-loop format

# The programs alone, without the tests or GoogleTest, in a build folder of their own.
run: run-build
	$(abspath $(RUN_BUILD))/tarn --data data

run-build: setup-run
	cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF $(CMAKE_ARGS)
	cmake --build $(RUN_BUILD) -j $(JOBS)

install: run-build
	cmake --install $(RUN_BUILD) --prefix $(PREFIX)

# One .deb of the programs, its dependencies read from them; one .rpm from the same
# install rules. Both need a maintainer: -DTARN_PACKAGE_MAINTAINER="Name <address>"
# in CMAKE_ARGS, else git's user.name and user.email.
package: run-build setup-package
	cd $(RUN_BUILD) && cpack -G DEB

package-rpm: run-build setup-package-rpm
	cd $(RUN_BUILD) && cpack -G RPM

# The source release, tarn-VERSION.tar.gz in DIST_DIR: what git tracks at HEAD, in
# a folder tarn-VERSION/.
DIST_DIR ?= .
dist:
	@version=$$(sed -n 's/^project(Tarn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt); \
	out="$(DIST_DIR)/tarn-$$version.tar.gz"; \
	git archive --format=tar.gz --prefix="tarn-$$version/" -o "$$out" HEAD || exit 1; \
	echo "$$out"; \
	git diff --quiet HEAD -- || echo "(changes not yet committed are not in it)"

# Every test, then the same suite under the sanitizers, then each fuzz target for 10 s,
# then every build with each compiler.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-web test-asan test-fuzz

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

# The quick loop: the programs the unit tests run, built in $(BUILD), and the tests
# labelled unit: nothing that needs a display, a browser or a package build. The
# first time it sets up and configures as build does; after that the build checks
# its own configuration.
# The C++ laid out in the house style (.clang-format, clang-format 14); make check
# fails on a file that is not (the test format).
format:
	bash tools/format.sh

check:
	@[ -f $(BUILD)/CMakeCache.txt ] || { $(MAKE) --no-print-directory setup && \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS); }
	cmake --build $(BUILD) -j $(JOBS) --target unit_tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L '^unit$$'

# Installs what is missing: with apt-get when root, otherwise says the one line to
# run. Without dpkg and apt-get (Fedora, say) it looks for the commands and
# libraries themselves, goes on when they are there, and else names the packages
# for Debian and for Fedora.
setup:
	@$(call apt_install,$(PACKAGES),$(RUN_CHECKS) $(RPM_CHECKS) $(TEST_CHECKS),$(RUN_PACKAGES_FEDORA) $(RPM_PACKAGES_FEDORA) $(TEST_PACKAGES_FEDORA))
setup-run:
	@$(call apt_install,$(RUN_PACKAGES),$(RUN_CHECKS),$(RUN_PACKAGES_FEDORA))
setup-package:
	@$(call apt_install,$(RUN_PACKAGES) $(DEB_PACKAGES),$(RUN_CHECKS) dpkg-shlibdeps,$(RUN_PACKAGES_FEDORA))
setup-package-rpm:
	@$(call apt_install,$(RUN_PACKAGES) $(RPM_PACKAGES),$(RUN_CHECKS) $(RPM_CHECKS),$(RUN_PACKAGES_FEDORA) $(RPM_PACKAGES_FEDORA))

# apt_install DEBIAN-PACKAGES,CHECKS,FEDORA-PACKAGES
define apt_install
	if command -v dpkg-query >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then \
	  missing=""; \
	  for p in $(1); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	  done; \
	  if [ -n "$$missing" ]; then \
	    if [ "$$(id -u)" = 0 ]; then \
	      echo "Installing:$$missing"; \
	      apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	    else \
	      echo "Tarn needs some packages. Run:"; \
	      echo "  sudo apt-get install -y$$missing"; \
	      exit 1; \
	    fi; \
	  fi; \
	else \
	  missing=""; \
	  for c in $(2); do \
	    case $$c in \
	      pc:*) pkg-config --exists $${c#pc:} 2>/dev/null || missing="$$missing $${c#pc:}";; \
	      *) command -v $$c >/dev/null 2>&1 || missing="$$missing $$c";; \
	    esac; \
	  done; \
	  if [ -n "$$missing" ]; then \
	    echo "Tarn needs what it cannot install here (no apt-get):$$missing. Install, on Debian:"; \
	    echo "  sudo apt-get install -y $(1)"; \
	    echo "on Fedora:"; \
	    echo "  sudo dnf install -y $(3)"; \
	    exit 1; \
	  fi; \
	fi
endef

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer (the
# tests labelled sanitize in that build); any report fails it. Leaks are looked for
# everywhere but in the SDL backend's tests and the end-to-end runs, whose only leak
# reports lie inside the host's display and bus libraries; there the soak also leaves
# out its memory check, as the sanitizer holds on to freed memory on purpose.
test-asan: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g $(SANITIZE)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)" -DTARN_HARDENING=OFF $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L '^sanitize$$' -LE '^(sdl|e2e)$$'
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 TARN_SOAK_CHECK_RSS=0 \
	  ctest --output-on-failure -j $(JOBS) -L '^(sdl|e2e)$$'

# libFuzzer targets need clang.
fuzz-build: setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DTARN_WITH_FUZZ=ON \
	  -DTARN_WITH_SDL=OFF -DTARN_WITH_TOOLS=OFF -DTARN_WITH_BENCH=OFF -DTARN_HARDENING=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all

test-fuzz: fuzz-build
	cd $(FUZZ_BUILD) && TARN_FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --output-on-failure -j $(JOBS) -L fuzz

fuzz:
	$(MAKE) --no-print-directory test-fuzz FUZZ_SECONDS=60

# Each target in turn, FUZZ_JOBS processes at once (all cores), until it has made
# FUZZ_RUNS executions; prints the executions, the time and how the runs ended.
fuzz-long: fuzz-build
	bash tests/fuzz/fuzz_long.sh $(FUZZ_BUILD) $(FUZZ_RUNS) $(FUZZ_JOBS)

# Everything, the tests too, built with gcc 12, clang 14 and clang 16 and -Werror, each
# in a folder of its own: $(BUILD)-gcc, $(BUILD)-clang14, $(BUILD)-clang16.
test-compilers: setup
	bash tests/packaging/compilers_test.sh . $(BUILD) $(JOBS) || [ $$? = 77 ]

soak: build
	cd $(BUILD) && TARN_SOAK_SECONDS=60 ctest --output-on-failure -R '^e2e_soak_test$$'

# A Release build of the desktop and the benchmarks, then one table of every figure
# beside its floor; the SDL and desktop figures run on an Xvfb of their own.
bench: setup
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTARN_WITH_BENCH=ON $(CMAKE_ARGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target tarn tarn_bench tarn_bench_sdl tarn_floor_desktop \
	  tarn_latency_probe tarn-check
	bash bench/run.sh $(BENCH_BUILD)
	bash bench/loop.sh . $(BUILD) $(JOBS)
	@$(MAKE) --no-print-directory web-bench

# The edit-and-test loop's rows alone (bench/loop.sh): make check after touching
# src/wm/drag.cpp, as make bench gives it, and the whole of make test, once, which
# takes many minutes.
bench-loop:
	bash bench/loop.sh . $(BUILD) $(JOBS) all

# ---- The page ----
# build-web/site is the static folder to publish, build-web/tarn.html the one-file page.
# No hardening flags: emscripten's libc has no stack protector's guard to link.
WEB_CMAKE = emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DTARN_WITH_SDL=OFF \
	  -DTARN_WITH_TOOLS=OFF -DTARN_HARDENING=OFF $(CMAKE_ARGS)
web: setup-web
	$(WEB_CMAKE) -DBUILD_TESTING=OFF
	cmake --build $(WEB_BUILD) -j $(JOBS)

# Served as a web server sends it: gzip when asked, each file's type (serve.js).
web-run: web
	node src/host/web/serve.js $(WEB_BUILD)/site $(WEB_PORT)

# The desktop's unit tests for wasm under node, and the browser tests, which compare
# with tarn-shot of the Linux build.
web-build-tests: setup-web-test
	$(WEB_CMAKE) -DBUILD_TESTING=ON -DTARN_SHOT=$(abspath $(BUILD))/tarn-shot
	cmake --build $(WEB_BUILD) -j $(JOBS)

# puppeteer-core as tests/web/package-lock.json pins it, into build-web/web-tests.
web-npm: setup-web-test
	@mkdir -p $(WEB_BUILD)/web-tests
	@if cmp -s tests/web/package-lock.json $(WEB_BUILD)/web-tests/package-lock.json && \
	  [ -d $(WEB_BUILD)/web-tests/node_modules/puppeteer-core ]; then :; else \
	  cp tests/web/package.json tests/web/package-lock.json $(WEB_BUILD)/web-tests/ && \
	  (cd $(WEB_BUILD)/web-tests && npm ci --ignore-scripts --no-audit --no-fund) || \
	  { rm -rf $(WEB_BUILD)/web-tests/node_modules $(WEB_BUILD)/web-tests/package-lock.json; \
	    echo "npm ci could not install puppeteer-core: the browser tests will be SKIPPED"; }; fi

test-web: build web-build-tests web-npm
	cd $(WEB_BUILD) && ctest --output-on-failure -j $(JOBS)

# The page's rows of the table (bench/web_bench.js), beside the native pass of the
# Release build above.
web-bench: web-npm
	$(WEB_CMAKE) -DTARN_WITH_BENCH=ON
	cmake --build $(WEB_BUILD) -j $(JOBS)
	@node bench/web_bench.js $(WEB_BUILD) $(BENCH_BUILD)/tarn_bench . $(WEB_BUILD)/web-tests/node_modules

# The pictures of the page in docs/web.md (tests/web/doc_pictures.js), from the site as
# it builds here; optipng, when installed, makes them smaller.
doc-pictures: web-npm
	$(WEB_CMAKE)
	cmake --build $(WEB_BUILD) -j $(JOBS)
	node tests/web/doc_pictures.js $(WEB_BUILD)/site $(WEB_BUILD)/web-tests/node_modules docs

setup-web:
	@$(call apt_install,$(WEB_PACKAGES))
# npm comes with some node packages (NodeSource's), and conflicts with them as a package.
setup-web-test: setup-web
	@$(call apt_install,$(WEB_TEST_PACKAGES))
	@command -v npm >/dev/null || { $(call apt_install,npm); }

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WEB_BUILD) \
	  $(BUILD)-gcc $(BUILD)-clang14 $(BUILD)-clang16
