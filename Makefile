# Yuletide: the two commands a fresh Debian 12 machine needs are `make play`
# and `make test`; both install what the build needs first.

BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_TSAN ?= build-tsan
BUILD_TIDY ?= build-tidy
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX     ?= /usr/local

.PHONY: all deps deps-tools build play test package package-check install test-asan test-tsan memcheck tidy include-graph fuzz bench clean

all: build

deps:
	@scripts/install-deps

# The checking tools' packages as well (clang, clang-tidy, valgrind).
deps-tools:
	@scripts/install-deps tools

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYT_WERROR=ON $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/src/app/yuletide

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The Debian package, $(BUILD)/yuletide_VERSION_ARCH.deb.
package: build
	cmake --build $(BUILD) --target package

# The package checked as Debian checks one: lintian --pedantic (an error or a
# warning fails; packaging/lintian-overrides says why a tag is meant),
# the AppStream metainfo (without the network: its pictures' host is not up
# yet) and the desktop entry.
package-check: deps-tools package
	lintian --pedantic --fail-on error,warning $(BUILD)/yuletide_*.deb
	appstreamcli validate --no-net --pedantic packaging/org.example.yuletide.metainfo.xml
	desktop-file-validate packaging/yuletide.desktop

# The game under PREFIX: games/yuletide, share/games/yuletide (the content),
# the desktop entry, the icons, the metainfo and the manual page; stripped, as
# the package has it.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The same tests, built with AddressSanitizer and UndefinedBehaviorSanitizer.
# Each target's sources are compiled all in one file here, so that two sources
# that cannot share a unity file fail this build whatever the batches of the
# default one.
test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DYT_WERROR=ON -DYT_SANITIZE=ON -DYT_BUILD_BENCH=OFF -DYT_UNITY_BATCH=0 $(CMAKE_FLAGS)
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS)

# The code that runs on other threads (the HTTP client and its workers,
# downloads, the browser launcher, the main-thread queue's inbox and tickets),
# under ThreadSanitizer; with the scripted runs against local servers and the
# game's exit while a request is in the TLS library.
test-tsan: deps
	cmake -S . -B $(BUILD_TSAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYT_WERROR=ON -DYT_TSAN=ON -DYT_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target yt_platform_services_tests yt_platform_core_tests yt_app_tests \
		yt_process_tests yuletide
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 $(BUILD_TSAN)/tests/yt_platform_services_tests
	TSAN_OPTIONS=halt_on_error=1 $(BUILD_TSAN)/tests/yt_platform_core_tests
	TSAN_OPTIONS=halt_on_error=1 $(BUILD_TSAN)/tests/yt_app_tests --gtest_filter='RemoteOverHttp.*'
	TSAN_OPTIONS=halt_on_error=1 $(BUILD_TSAN)/tests/yt_process_tests --gtest_filter='NetworkExit.*'

# Valgrind's memcheck on the built-in player through one level.
memcheck: deps-tools build
	valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
		$(BUILD)/src/app/yuletide autoplay --mode truck --level 8 > /dev/null

# clang-tidy with the checks of .clang-tidy, on the project's own sources.
# It reads each source on its own, so its compile commands come from a
# configuration of its own without unity builds; only the generated sources
# need building.
tidy: deps-tools
	cmake -S . -B $(BUILD_TIDY) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYT_UNITY=OFF $(CMAKE_FLAGS) > /dev/null
	cmake --build $(BUILD_TIDY) --target yt_generated_sources > /dev/null
	run-clang-tidy -quiet -p $(BUILD_TIDY) -j $(JOBS) -extra-arg=-Wno-error -extra-arg=-Wno-double-promotion \
		'$(CURDIR)/(src|fuzz)/.*\.cpp$$' > $(BUILD_TIDY)/tidy.log 2>&1 || true
	@if grep -E '(warning|error):' $(BUILD_TIDY)/tidy.log; then echo "clang-tidy found problems (above)"; exit 1; fi
	@echo "clang-tidy: no problems"

# The folder-to-folder include graph of src/; fails on a folder that includes
# one its library does not link.
include-graph:
	@scripts/include-graph

# libFuzzer targets built with clang, each run for FUZZ_SECONDS.
fuzz: deps-tools
	JOBS=$(JOBS) FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz

bench: build
	@for b in $(BUILD)/bench/yt_bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN) $(BUILD_TIDY) build-fuzz
