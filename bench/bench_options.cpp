#include "bench/bench_options.h"

#include <cstring>
#include <functional>
#include <vector>

#include "raster/buffers/simd_targets.h"

namespace {

bool parseGlPlatform(const std::string& name, GlPlatform* platform) {
    if (name == "auto") {
        *platform = GlPlatform::Auto;
    } else if (name == "egl") {
        *platform = GlPlatform::Egl;
    } else if (name == "x11") {
        *platform = GlPlatform::X11;
    } else {
        return false;
    }
    return true;
}

bool parseDepthReads(const std::string& name, DepthReads* reads) {
    for (const DepthReads way : {DepthReads::kGather, DepthReads::kEachLane}) {
        if (name == depthReadsName(way)) {
            *reads = way;
            return true;
        }
    }
    return false;
}

// The names of the SIMD targets this processor runs, best first.
std::string targetNames() {
    std::string names;
    for (const std::int64_t target : availableSimdTargets())
        names += (names.empty() ? "" : ", ") + std::string(simdTargetName(target));
    return names;
}

bool parseSimdTarget(const std::string& name, std::int64_t* target) {
    for (const std::int64_t available : availableSimdTargets()) {
        if (name == simdTargetName(available)) {
            *target = available;
            return true;
        }
    }
    return false;
}

// The value of argv[*i] when it is `flag` ("--flag=value", or "--flag" and
// the next argument, *i then stepping over it); nullptr when argv[*i] is
// another argument. *missing when the flag comes last without a value.
const char* flagValue(const char* flag, int argc, char** argv, int* i, bool* missing) {
    const std::size_t length = std::strlen(flag);
    if (std::strcmp(argv[*i], flag) == 0) {
        if (*i + 1 == argc) {
            *missing = true;
            return nullptr;
        }
        return argv[++*i];
    }
    if (std::strncmp(argv[*i], flag, length) == 0 && argv[*i][length] == '=')
        return argv[*i] + length + 1;
    return nullptr;
}

}  // namespace

bool takeBenchOptions(int* argc, char** argv, BenchOptions* options, std::string* problem) {
    // Each option of ours: its flag, how it takes a value, and what the
    // messages say it accepts (after "unknown FLAG 'VALUE': " and after
    // "FLAG needs a value: ").
    struct Flag {
        const char* name;
        std::function<bool(const std::string&)> take;
        std::string unknown;
        std::string expected;
    };
    const std::string targets = targetNames();
    const Flag flags[] = {
        {"--gl-platform",
         [&](const std::string& v) { return parseGlPlatform(v, &options->glPlatform); },
         "expected auto, egl or x11", "auto, egl or x11"},
        {"--simd-target",
         [&](const std::string& v) { return parseSimdTarget(v, &options->simdTarget); },
         "this processor runs " + targets, "one of " + targets},
        {"--depth-reads",
         [&](const std::string& v) { return parseDepthReads(v, &options->depthReads); },
         "expected gather or each-lane", "gather or each-lane"},
    };
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        bool ours = false;
        for (const Flag& flag : flags) {
            bool missing = false;
            const char* value = flagValue(flag.name, *argc, argv, &i, &missing);
            if (missing) {
                *problem = std::string(flag.name) + " needs a value: " + flag.expected;
                return false;
            }
            if (value == nullptr) continue;
            if (!flag.take(value)) {
                *problem =
                    std::string("unknown ") + flag.name + " '" + value + "': " + flag.unknown;
                return false;
            }
            ours = true;
            break;
        }
        if (!ours) argv[kept++] = argv[i];
    }
    *argc = kept;
    return true;
}

const char* depthReadsName(DepthReads reads) {
    return reads == DepthReads::kGather ? "gather" : "each-lane";
}
