# The two commands of the README: `make test` and `make demo`.
JOBS ?= $(shell nproc)
GENERATOR := -G Ninja
TEST_DIR := build/test
RELEASE_DIR := build/release
TSAN_DIR := build/tsan
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
# Each benchmark program prints the ratios of medians over its repetitions; `make bench` also
# collects every program's ratios in one table at the end.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only
BENCH_RATIOS := $(RELEASE_DIR)/bench-ratios.txt

export CLICOLOR_FORCE := 0

.PHONY: setup test demo tsan fuzz fuzz-ci bench format format-check layers clean

setup:
	@bash scripts/setup

test: setup
	cmake -S . -B $(TEST_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DTORVIK_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g"
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

demo: setup
	cmake -S . -B $(RELEASE_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	bash scripts/build-content $(RELEASE_DIR)
	# The whole road from a fresh persistent folder, then again on the same folder (everything current);
	# each time the scripts' game run follows in the same client and ends with its summary.
	rm -rf $(RELEASE_DIR)/content/persistent
	cd $(RELEASE_DIR) && ./apps/client/torvik-client --demo
	cd $(RELEASE_DIR) && ./apps/client/torvik-client --demo
	# The tutorial guide's scene: a forced guide clicked through, then the recorder.
	rm -rf $(RELEASE_DIR)/content/guide-demo
	cd $(RELEASE_DIR) && ./apps/client/torvik-client --scene GuideDemo --data content/guide-demo --seconds 60
	# The map sprites' scene: batches, frame sequences, minimap icons, baked animation, the baker.
	rm -rf $(RELEASE_DIR)/content/sprite-demo
	cd $(RELEASE_DIR) && ./apps/client/torvik-client --scene SpriteDemo --data content/sprite-demo --seconds 60
	# The presentation layer's scene: labels' code points, gestures, sound and music, screen effects.
	rm -rf $(RELEASE_DIR)/content/presentation-demo
	cd $(RELEASE_DIR) && ./apps/client/torvik-client --scene PresentationDemo --data content/presentation-demo --seconds 30
	# Crowds: wanderers on a grid graph and zombies on the baked navigation mesh, for eight seconds.
	cd $(RELEASE_DIR) && ./apps/client/torvik-client --scene CrowdDemo --seconds 20

tsan: setup
	cmake -S . -B $(TSAN_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DTORVIK_TSAN=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
	cmake --build $(TSAN_DIR) -j $(JOBS)
	cd $(TSAN_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

fuzz: setup
	cmake -S . -B $(FUZZ_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DTORVIK_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	bash scripts/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

# CI's short run: only the fuzz targets are built, each runs for 15 s.
fuzz-ci: setup
	cmake -S . -B $(FUZZ_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DTORVIK_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	bash scripts/run-fuzzers $(FUZZ_DIR) 15

bench: setup
	cmake -S . -B $(RELEASE_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	rm -f $(BENCH_RATIOS)
	for b in $(RELEASE_DIR)/bench/bench_*; do TORVIK_BENCH_RATIOS=$(BENCH_RATIOS) $$b $(BENCH_ARGS) || exit 1; done
	@printf '\nRatios of medians, every benchmark (BENCH_ARGS=%s)\n' '$(BENCH_ARGS)'
	@cat $(BENCH_RATIOS)

FORMATTED := find src apps tools tests bench \( -name '*.cpp' -o -name '*.h' \) -print0

format:
	$(FORMATTED) | xargs -0 clang-format -i

# Fails, naming each place, when a file is not as `make format` would leave it.
format-check: setup
	$(FORMATTED) | xargs -0 clang-format --dry-run --Werror

# The include layers (also a CTest test of `make test`).
layers:
	python3 scripts/check-layers

clean:
	rm -rf build
