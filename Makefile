# ORVE-TAMBRILO: the two everyday commands are `make run` and `make test`.
BUILD ?= build
BIN := $(BUILD)/bin
JOBS := $(shell nproc)

.PHONY: all deps configure build program run test bench sanitize format clean

all: build

deps:
	@./scripts/install-deps

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only what the first start needs: the program, its database tool and its barcode font.
program: configure
	@cmake --build $(BUILD) -j $(JOBS) --target orve-tambrilo orve-crear-base orve_font

run: program
	@[ -e $(BIN)/impuest.db ] || $(BIN)/orve-crear-base $(BIN)/impuest.db
	@$(BIN)/orve-tambrilo

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BIN)/bench_*; do [ -x "$$b" ] && "$$b"; done; true

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer (leak checks
# included), in its own folder; the first fault ends its test. Not run by CI.
SANITIZE_BUILD ?= build-asan
sanitize: deps
	@[ -f $(SANITIZE_BUILD)/build.ninja ] || cmake -S . -B $(SANITIZE_BUILD) -G Ninja \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVE_SANITIZE=ON
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
		ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

format:
	@find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
