// Lookups in the embedded asset table, and decoding each row beside the decoder alone.
//
// Every benchmark counts the allocations made while it is timed (global operator new is
// replaced below) and reports them per iteration; a lookup must show 0. A lookup must also
// answer with the row of the static table itself, its bytes where the generated arrays are,
// which is checked before timing.

#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "asset_table.hpp"

namespace {
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): operator new counts here.
std::atomic<long> g_allocations{0};
}  // namespace

// NOLINTBEGIN(cppcoreguidelines-no-malloc): a counting operator new has only malloc below it.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// NOLINTEND(cppcoreguidelines-no-malloc)

namespace {

const appshell::AssetTable& table() {
  static const appshell::AssetTable t = quenloft::embedded_asset_table();
  return t;
}

void report_allocations(benchmark::State& state, long before) {
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void lookup(benchmark::State& state, const appshell::AssetEntry* expected) {
  const std::string_view key = expected->key;
  if (table().entries.find(key) != expected ||
      table().entries.find(key)->compressed.data() != expected->compressed.data()) {
    state.SkipWithError("the lookup did not answer with the static row");
    return;
  }
  const long before = g_allocations.load();
  for (auto _ : state) {
    std::string_view k = key;
    benchmark::DoNotOptimize(k);
    benchmark::DoNotOptimize(table().entries.find(k));
  }
  report_allocations(state, before);
}

void get_asset(benchmark::State& state, const appshell::AssetEntry* row) {
  std::size_t decoded = 0;
  for (auto _ : state) {
    auto bytes = appshell::default_asset_operations()->get_asset(table(), row->key);
    decoded = bytes ? bytes->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  if (decoded == 0) state.SkipWithError("the row did not decode");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * decoded));
}

// The decoder alone, into a buffer of the right size made once, as the bound for get_asset.
void bare_decoder(benchmark::State& state, const appshell::AssetEntry* row) {
  const std::size_t size = appshell::decode_brotli(row->compressed).value().size();
  std::vector<std::uint8_t> out(size + 1);
  for (auto _ : state) {
    std::size_t out_size = out.size();
    if (BrotliDecoderDecompress(row->compressed.size(), row->compressed.data(), &out_size, out.data()) !=
        BROTLI_DECODER_RESULT_SUCCESS) {
      state.SkipWithError("BrotliDecoderDecompress failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const appshell::AssetEntry& row : appshell::default_asset_operations()->iterate_assets(table())) {
    auto name = [&](std::string prefix) { return prefix.append(row.key); };
    benchmark::RegisterBenchmark(name("lookup").c_str(), lookup, &row);
    benchmark::RegisterBenchmark(name("get_asset").c_str(), get_asset, &row);
    benchmark::RegisterBenchmark(name("BrotliDecoderDecompress").c_str(), bare_decoder, &row);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
