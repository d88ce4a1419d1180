# ORVE-TAMBRILO: the two everyday commands are `make run` and `make test`.
BUILD ?= build
BIN := $(BUILD)/bin
JOBS := $(shell nproc)

.PHONY: all deps configure configure-pruebas build program run test package stress bench sanitize format clean

all: build

# Which of install-deps' sets a goal needs: the program alone for `make run`, the package's tools
# for `make package`, everything else for the rest (a goal's set holds for what it depends on).
DEPS := pruebas
run program: DEPS := programa
package: DEPS := paquete

deps:
	@./scripts/install-deps $(DEPS)

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

# A build first configured by `make run`, before the tests' frameworks were installed, is
# configured again to take them in.
configure-pruebas: configure
	@grep -q '^ORVE_PRUEBAS:INTERNAL=ON' $(BUILD)/CMakeCache.txt || cmake $(BUILD)

build: configure-pruebas
	@cmake --build $(BUILD) -j $(JOBS)

# Only what the first start needs: the program, its database tool and its barcode font.
program: configure
	@cmake --build $(BUILD) -j $(JOBS) --target orve-tambrilo orve-crear-base orve_font

run: program
	@[ -e $(BIN)/impuest.db ] || $(BIN)/orve-crear-base $(BIN)/impuest.db
	@$(BIN)/orve-tambrilo

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The Debian package, $(BUILD)/orve-tambrilo_<version>_amd64.deb: what it carries is built
# first, then packed (packing itself never builds).
package: configure
	@cmake --build $(BUILD) -j $(JOBS) --target orve-tambrilo orve-crear-base orve_font \
		orve_guia orve_iconos orve_paquete_archivos
	@cd $(BUILD) && cpack -G DEB

# The suite as a busy machine meets it: while eight busy loops hold the cores, the whole suite
# three times in a row with 24 tests at once, then every test program with its cases shuffled
# and repeated three times (the seed it prints replays that order). Fails when any run failed.
# Not run by CI.
stress: build
	@fallos=0; bucles=; \
	trap 'kill $$bucles 2>/dev/null' EXIT; trap 'exit 130' INT TERM; \
	for i in 1 2 3 4 5 6 7 8; do sh -c 'while :; do :; done' & bucles="$$bucles $$!"; done; \
	for vez in 1 2 3; do \
		echo "== ctest -j 24, run $$vez of 3, eight busy loops"; \
		(cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 24) || fallos=$$((fallos + 1)); \
	done; \
	semilla=$$(($$(date +%s) % 99999 + 1)); \
	for t in $(BIN)/test_*; do \
		echo "== $$t --gtest_shuffle --gtest_repeat=3 --gtest_random_seed=$$semilla"; \
		QT_QPA_PLATFORM=offscreen "$$t" --gtest_shuffle --gtest_repeat=3 \
			--gtest_random_seed=$$semilla --gtest_brief=1 || fallos=$$((fallos + 1)); \
	done; \
	echo "== make stress: $$fallos failed run(s)"; [ $$fallos -eq 0 ]

bench: build
	@for b in $(BIN)/bench_*; do [ -x "$$b" ] && "$$b"; done; true

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer (leak checks
# included), in its own folder; the first fault ends its test. The leaks of system libraries
# that tests/support/lsan.supp names, each with its reason, are not reported. The sanitizer's
# tracking of dynamic thread-local blocks is off (intercept_tls_get_addr=0): with the system's
# font and PDF libraries loaded it records a bogus block, and the leak check then crashes in its
# own tracer ("Tracer caught signal 11") instead of reporting. Not run by CI.
SANITIZE_BUILD ?= build-asan
sanitize: deps
	@[ -f $(SANITIZE_BUILD)/build.ninja ] || cmake -S . -B $(SANITIZE_BUILD) -G Ninja \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVE_SANITIZE=ON
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
		ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp:print_suppressions=0 \
		ctest --output-on-failure -j $(JOBS)

format:
	@find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
