# Two entry points that work on a fresh Debian 12 machine:
#   make test   install dependencies, build with sanitizers, run every test
#   make run    install dependencies, build and start the application
# The application needs a desktop session (X11 or Wayland); its data lives
# in ~/.local/share/Travik (see README).

JOBS ?= $(shell nproc)
TEST_DIR := build/test
RELEASE_DIR := build/release

.PHONY: deps test build-test run build-release bench clean

deps:
	./scripts/setup-deps

build-test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRAVIK_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

# Qt and fontconfig keep a few allocations for the life of the process;
# tests/lsan.supp names them so real leaks still fail the tests.
test: build-test
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

build-release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build-release
	$(RELEASE_DIR)/app/travik

bench: build-release
	@for b in $(RELEASE_DIR)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
