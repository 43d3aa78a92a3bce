// Feeds each file of a seed corpus to a fuzz target's entry function, one after the other,
// so every build replays the inputs that once crashed (the sanitizer build included).
// Arguments are files or folders; without any, the target's own corpus folder is read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace fs = std::filesystem;

int main(int argc, char **argv)
{
    std::vector<fs::path> roots;
    for (int i = 1; i < argc; ++i)
        roots.emplace_back(argv[i]);
    if (roots.empty())
        roots.emplace_back(TDC_CORPUS_DIR);

    std::vector<fs::path> inputs;
    for (const fs::path &root : roots) {
        if (fs::is_directory(root)) {
            for (const fs::directory_entry &entry : fs::directory_iterator(root))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else {
            inputs.push_back(root);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no corpus input found\n");
        return 1;
    }

    for (const fs::path &input : inputs) {
        std::ifstream file(input, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        const std::vector<char> content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // An exact-size copy: a read past the end is a read past the allocation.
        const auto bytes = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(content.size(), 1));
        std::copy(content.begin(), content.end(), bytes.get());
        std::fprintf(stderr, "%s (%zu bytes)\n", input.filename().c_str(), content.size());
        LLVMFuzzerTestOneInput(bytes.get(), content.size());
    }
    std::printf("%zu passed, 0 failed\n", inputs.size());
    return 0;
}
