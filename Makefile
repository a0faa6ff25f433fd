# Quick start: `make demo` compiles the bundled example and runs it, `make test` runs the suite.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build demo test test-asan fuzz install install-strip uninstall clean target target-test vsix editors-test

all: build

build:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo && cp examples/hello.pas $(BUILD)/demo/
	cd $(BUILD)/demo && ../korvalen hello.pas
	@echo; echo "==> $(BUILD)/demo/hello.obp"; cat $(BUILD)/demo/hello.obp
	@echo; echo "==> $(BUILD)/demo/hello.lst"; cat $(BUILD)/demo/hello.lst
	@echo; echo "==> korvalen-run hello.obp"
	@cd $(BUILD)/demo && ../korvalen-run hello.obp

test: build
	@test -f $(BUILD)/CTestTestfile.cmake || { echo "the test suite was not built: it needs GoogleTest (libgtest-dev)"; exit 1; }
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVALEN_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# Fuzzes with every target for FUZZ_SECONDS each (clang, sanitizers on),
# seeded with the kept inputs under tests/fuzz, the examples and programs.
# Under the address sanitizer its own quarantine counts in the process size,
# so the size limit is wide and one allocation may take at most 256 MB.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_FLAGS = -max_total_time=$(FUZZ_SECONDS) -timeout=5 -rss_limit_mb=2048 -malloc_limit_mb=256 -artifact_prefix=$(FUZZ_BUILD)/
fuzz:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALEN_SANITIZE=ON -DKORVALEN_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target compile_fuzzer token_fuzzer machine_fuzzer target_fuzzer lsp_fuzzer fastform_fuzzer
	mkdir -p $(FUZZ_BUILD)/corpus/compile $(FUZZ_BUILD)/corpus/tokens $(FUZZ_BUILD)/corpus/machine $(FUZZ_BUILD)/corpus/target $(FUZZ_BUILD)/corpus/lsp $(FUZZ_BUILD)/corpus/fastform
	cp tests/fuzz/compile/* examples/*.pas tests/programs/*.pas $(FUZZ_BUILD)/corpus/compile/
	cp tests/fuzz/tokens/* $(FUZZ_BUILD)/corpus/tokens/
	cp tests/fuzz/machine/* $(FUZZ_BUILD)/corpus/machine/
	ASAN_OPTIONS=quarantine_size_mb=32 $(FUZZ_BUILD)/compile_fuzzer $(FUZZ_FLAGS) -max_len=32768 -dict=fuzz/pascal.dict $(FUZZ_BUILD)/corpus/compile
	ASAN_OPTIONS=quarantine_size_mb=32 $(FUZZ_BUILD)/token_fuzzer $(FUZZ_FLAGS) -max_len=4096 $(FUZZ_BUILD)/corpus/tokens
	ASAN_OPTIONS=quarantine_size_mb=32 $(FUZZ_BUILD)/machine_fuzzer $(FUZZ_FLAGS) -max_len=4096 $(FUZZ_BUILD)/corpus/machine
	for F in tests/fuzz/machine/obj-*; do { printf '\000'; cat $$F; } > $(FUZZ_BUILD)/corpus/target/$$(basename $$F); done
	ASAN_OPTIONS=quarantine_size_mb=32 $(FUZZ_BUILD)/target_fuzzer $(FUZZ_FLAGS) -max_len=16384 $(FUZZ_BUILD)/corpus/target
	for F in tests/fuzz/machine/obj-*; do { printf '\000'; cat $$F; } > $(FUZZ_BUILD)/corpus/fastform/$$(basename $$F); done
	for F in examples/*.pas tests/programs/*.pas benchmarks/programs/*.pas; do { printf '\001'; cat $$F; } > $(FUZZ_BUILD)/corpus/fastform/src-$$(basename $$F); done
	ASAN_OPTIONS=quarantine_size_mb=32 $(FUZZ_BUILD)/fastform_fuzzer $(FUZZ_FLAGS) -max_len=4096 $(FUZZ_BUILD)/corpus/fastform
	cp examples/*.pas $(FUZZ_BUILD)/corpus/lsp/
	ASAN_OPTIONS=quarantine_size_mb=32 $(FUZZ_BUILD)/lsp_fuzzer $(FUZZ_FLAGS) -max_len=8192 $(FUZZ_BUILD)/corpus/lsp

# make install PREFIX=DIR: the executables under DIR/bin, the manual pages
# under DIR/share/man/man1 (install-strip: the executables stripped of their
# symbols); make uninstall removes what was installed, and the folders the
# installation made when they are left empty.
PREFIX ?= /usr/local
install: build
	scripts/install $(BUILD) $(PREFIX)

install-strip: build
	scripts/install $(BUILD) $(PREFIX) --strip

uninstall:
	scripts/uninstall $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# The machine on small targets (target/): the runtime's ports into
# $(BUILD)/target (the host, the host under the sanitizers, MIPS big-endian
# Linux for qemu-mips, the 6502 for sim65); target-test holds every port to
# korvalen-run on the end-to-end programs, the machine's edge table and the
# ports' own table. Needs cc65, qemu-user, gcc-mips-linux-gnu and clang.
target:
	$(MAKE) -C target OUT=$(CURDIR)/$(BUILD)/target all

target-test: build
	$(MAKE) -C target OUT=$(CURDIR)/$(BUILD)/target all
	target/test/run $(CURDIR)/$(BUILD)/target

# Benchmarks (benchmarks/run): a Release build in $(BENCH_BUILD), the korvalen
# executable timed against nl -ba and fpc -s on generated sources, then the
# in-process Google Benchmark cases; figures in benchmarks/results.txt (and
# results.svg with gnuplot).
BENCH_BUILD ?= build-bench
.PHONY: bench
bench:
	BENCH_BUILD=$(BENCH_BUILD) bash benchmarks/run

# The playground (web/): the compiler and the machine built with Emscripten
# into one static page in $(WEB_BUILD) (serve it: python3 -m http.server --bind 127.0.0.1 -d
# $(WEB_BUILD)); the CMake tree is $(WEB_CMAKE_BUILD). web-test drives the page
# in headless Chromium and holds its results to the native tools', after
# holding the editor's colours to VS Code's reading of the grammar. The
# editor's packages (web/package-lock.json) come from npm ci, run again only
# when the lock file is newer than what it installed; offline after that.
# Debian's emscripten finds its acorn under /usr/share/nodejs, which a
# node from elsewhere does not search by itself.
WEB_BUILD ?= build-web
WEB_CMAKE_BUILD ?= build-wasm
WEB_ENV = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}
.PHONY: web web-test
web/node_modules/.package-lock.json: web/package-lock.json
	cd web && npm ci --no-audit --no-fund

web: web/node_modules/.package-lock.json
	$(WEB_ENV) emcmake cmake -S web -B $(WEB_CMAKE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVALEN_SITE=$(abspath $(WEB_BUILD))
	$(WEB_ENV) cmake --build $(WEB_CMAKE_BUILD) -j $(JOBS)

web-test: build web
	cd web && node --test test/
	timeout --kill-after=15 900 /usr/bin/python3 web/test/playground_test.py --site $(WEB_BUILD) --native $(BUILD)

# The VS Code extension (editors/vscode): vsix packs it into
# editors/vscode/korvalen.vsix; editors-test checks its grammar with the
# libraries VS Code uses. Both need Node and npm (the packages of its lock
# file; offline once npm ci has run).
vsix:
	cd editors/vscode && npm ci --no-audit --no-fund && npm run package

editors-test:
	cd editors/vscode && npm ci --no-audit --no-fund && npm test
