# Two entry points that work on a fresh Debian 12 machine:
#   make test   install dependencies, build with sanitizers, run every test
#   make run    install dependencies, build and start the application
# The application needs a desktop session (X11 or Wayland); its data lives
# in ~/.local/share/Travik (see README).

JOBS ?= $(shell nproc)
# Tests run at once. More than the cores (twice as many on two cores,
# 2026-12-19) lost typing races in two whole-application walks, so it is
# one a core.
TEST_JOBS ?= $(JOBS)
TEST_DIR := build/test
# The ThreadSanitizer build: only the programs labelled "tsan" (see
# cmake/TravikModule.cmake) are built and run there.
TSAN_DIR := build/tsan
TSAN_TARGETS := facade_concurrency_test facade_ai_concurrency_test packages_services_import_concurrency_test packages_services_ahead_pipeline_concurrency_test packages_io_anki_package_concurrency_test
RELEASE_DIR := build/release

.PHONY: deps test build-test build-tsan run build-release bench clean run-local run-widgets

deps:
	./scripts/setup-deps

# The QML is compiled ahead of time as in the release build, so the tests
# run the QML users run (said explicitly: a tree configured before keeps
# its cached value otherwise). Both test trees are unity builds: a cold
# build compiles eight files a compiler run (cmake/TravikUnityBuild.cmake).
build-test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRAVIK_SANITIZE=ON -DTRAVIK_BUILD_BENCH=OFF -DTRAVIK_QML_CACHEGEN=ON -DTRAVIK_SHARED_CORE=ON -DTRAVIK_UNITY_BUILD=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

build-tsan: deps
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRAVIK_TSAN=ON -DTRAVIK_BUILD_BENCH=OFF -DTRAVIK_BUILD_APP=OFF -DTRAVIK_UNITY_BUILD=ON
	cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_TARGETS)

# Qt and fontconfig keep a few allocations for the life of the process;
# tests/lsan.supp names them so real leaks still fail the tests. The
# ThreadSanitizer tree is built before the tests run: built beside them on
# two cores, even at a lower priority, it made whole-application walks lose
# typing races.
test: build-test build-tsan
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --test-dir $(TEST_DIR) --output-on-failure -j $(TEST_JOBS)
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  ctest --test-dir $(TSAN_DIR) -L tsan --output-on-failure -j $(JOBS)

build-release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build-release
	$(RELEASE_DIR)/app/travik

# The desktop widgets (they show what the application last wrote).
run-widgets: build-release
	$(RELEASE_DIR)/widgets/travik-widgets

# The app on a backend of its own (PostgreSQL and backend/ in build/backend/).
run-local: build-release
	scripts/run-local

bench: build-release
	@for b in $(RELEASE_DIR)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
