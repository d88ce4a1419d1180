# ORVE-TAMBRILO: the two everyday commands are `make run` and `make test`.
BUILD ?= build
BIN := $(BUILD)/bin
JOBS := $(shell nproc)

.PHONY: all deps configure build program run test bench format clean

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

format:
	@find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
