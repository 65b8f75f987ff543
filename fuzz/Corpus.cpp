// Runs a fuzz target's entry point once on every file of the folders (or
// files) given on the command line, so that a target's corpus is replayed
// by any compiler, with or without the fuzzing engine.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano);

namespace {

void ejecutar(const std::filesystem::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  int n = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(p))
        if (e.is_regular_file()) {
          ejecutar(e.path());
          ++n;
        }
    } else if (std::filesystem::is_regular_file(p)) {
      ejecutar(p);
      ++n;
    }
  }
  std::printf("%d entradas ejecutadas\n", n);
  return n > 0 ? 0 : 1;
}
