// The engine's 16-bit blits on 640 x 480 RGB565 surfaces against memcpy of the same
// bytes and against SDL_BlitSurface doing the same work on the same pixel memory:
// copy, colour-keyed copy, constant-alpha blend and the half mix (SDL's surface
// alpha of 128).  Prints megapixels per second, then the ratio ours / theirs of the
// medians over interleaved rounds against its target.
#include "graphics/CxSurf.h"
#include "platform/PlatBenchBlit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kWidth = 640, kHeight = 480;
const double kMegapixels = kWidth * kHeight / 1e6;
const uint16_t kKey = 0xF81F; // magenta: the transparent colour
const int kFadeAlpha = 100;   // constant alpha of the blend

// One source and one destination, each seen as an engine surface and as an SDL
// surface (through the platform's reference blitter) over the same pixel memory.
struct Surfaces {
    CxDrawSurface src, dest;
    PlatBenchSurface* sdlSrc = nullptr;
    PlatBenchSurface* sdlDest = nullptr;

    Surfaces()
    {
        src.CreateSurface(kWidth, kHeight, 16, -1);
        src.SetPixelFormat(KIV_PF_565);
        dest.CreateSurface(kWidth, kHeight, 16, -1);
        dest.SetPixelFormat(KIV_PF_565);
        src.Lock();
        dest.Lock();
        // A picture with blocks of the key colour, like a sheet of sprites.
        for (int y = 0; y < kHeight; y++) {
            uint16_t* s = reinterpret_cast<uint16_t*>(src.GetPixelAddress(0, y));
            uint16_t* d = reinterpret_cast<uint16_t*>(dest.GetPixelAddress(0, y));
            for (int x = 0; x < kWidth; x++) {
                const bool clear = ((x / 24) + (y / 16)) % 3 == 0;
                s[x] = clear ? kKey : uint16_t((x * 31 / kWidth) << 11 | (y * 63 / kHeight) << 5 | ((x + y) & 31));
                d[x] = uint16_t((y * 31 / kHeight) << 11 | (x * 63 / kWidth) << 5 | 7);
            }
        }
        sdlSrc = PlatBenchWrap565(src.GetBits(), kWidth, kHeight, src.GetPitch());
        sdlDest = PlatBenchWrap565(dest.GetBits(), kWidth, kHeight, dest.GetPitch());
    }
    ~Surfaces()
    {
        PlatBenchFree(sdlSrc);
        PlatBenchFree(sdlDest);
        dest.Unlock();
        src.Unlock();
    }
};

Surfaces& Shared()
{
    static Surfaces s;
    return s;
}

// Shown by the console as pixels per second with an SI prefix (G/s: 1000 MPix/s).
void Rate(benchmark::State& state)
{
    state.counters["pixels"] =
        benchmark::Counter(kWidth * kHeight, benchmark::Counter::kIsRate | benchmark::Counter::kIsIterationInvariant);
}

// Copies for a while before the first measurement, so that the processor's clock has
// settled when the first benchmark runs.
void WarmUp()
{
    Surfaces& s = Shared();
    const size_t bytes = size_t(s.src.GetPitch()) * kHeight;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end) {
        std::memcpy(s.dest.GetBits(), s.src.GetBits(), bytes);
        benchmark::ClobberMemory();
    }
}

// --- Ours ---

void OurBlit(benchmark::State& state, int32_t key, const ST_BLIT_EFFECT* fx)
{
    Surfaces& s = Shared();
    for (auto _ : state) {
        s.src.BltTo(&s.dest, 0, 0, nullptr, key, fx);
        benchmark::ClobberMemory();
    }
    Rate(state);
}

void BM_OurCopy(benchmark::State& state) { OurBlit(state, -1, nullptr); }

void BM_OurKeyedCopy(benchmark::State& state) { OurBlit(state, kKey, nullptr); }

void BM_OurConstAlpha(benchmark::State& state)
{
    ST_BLIT_EFFECT fx{};
    fx.op = BLTFX_FADE;
    fx.a = kFadeAlpha;
    OurBlit(state, -1, &fx);
}

void BM_OurHalfMix(benchmark::State& state)
{
    ST_BLIT_EFFECT fx{};
    fx.op = BLTFX_HALFMIX;
    OurBlit(state, -1, &fx);
}

// --- Theirs ---

void BM_Memcpy(benchmark::State& state)
{
    Surfaces& s = Shared();
    const size_t bytes = size_t(s.src.GetPitch()) * kHeight;
    for (auto _ : state) {
        std::memcpy(s.dest.GetBits(), s.src.GetBits(), bytes);
        benchmark::ClobberMemory();
    }
    Rate(state);
}

void SdlBlit(benchmark::State& state, bool keyed, int alpha)
{
    Surfaces& s = Shared();
    if (!s.sdlSrc || !s.sdlDest) {
        state.SkipWithError(PlatBenchError());
        return;
    }
    PlatBenchSetBlitMode(s.sdlSrc, keyed, kKey, alpha);
    for (auto _ : state) {
        if (!PlatBenchBlit(s.sdlSrc, s.sdlDest))
            state.SkipWithError(PlatBenchError());
        benchmark::ClobberMemory();
    }
    Rate(state);
}

void BM_SdlCopy(benchmark::State& state) { SdlBlit(state, false, -1); }
void BM_SdlKeyedCopy(benchmark::State& state) { SdlBlit(state, true, -1); }
void BM_SdlSurfaceAlpha(benchmark::State& state) { SdlBlit(state, false, kFadeAlpha); }
void BM_SdlSurfaceAlpha128(benchmark::State& state) { SdlBlit(state, false, 128); }

// In the order of a round.  The rounds run one after another (every benchmark once
// per round, odd rounds in reverse order), so ours and theirs share the machine's
// state of the moment, and the ratios compare the medians over the rounds, which a
// busy machine disturbs least.
const struct {
    const char* name;
    void (*fn)(benchmark::State&);
} kBenchmarks[] = {
    {"BM_OurCopy", BM_OurCopy},
    {"BM_Memcpy", BM_Memcpy},
    {"BM_SdlCopy", BM_SdlCopy},
    {"BM_OurKeyedCopy", BM_OurKeyedCopy},
    {"BM_SdlKeyedCopy", BM_SdlKeyedCopy},
    {"BM_OurConstAlpha", BM_OurConstAlpha},
    {"BM_SdlSurfaceAlpha", BM_SdlSurfaceAlpha},
    {"BM_OurHalfMix", BM_OurHalfMix},
    {"BM_SdlSurfaceAlpha128", BM_SdlSurfaceAlpha128},
};
const int kRounds = 9;

// Hands every report on to the display reporter that --benchmark_format and
// --benchmark_color chose, keeping the megapixels per second of every run for the
// table of ratios.
class RatioReporter : public benchmark::BenchmarkReporter {
public:
    explicit RatioReporter(benchmark::BenchmarkReporter* display) : m_display(display) {}

    bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.real_accumulated_time <= 0 ||
                run.iterations <= 0)
                continue;
            const double rate = kMegapixels * double(run.iterations) / run.real_accumulated_time;
            m_samples[run.run_name.function_name].push_back(rate);
        }
        m_display->ReportRuns(runs);
    }

    void Finalize() override { m_display->Finalize(); }

    // The median over the rounds; 0 for a benchmark that did not run.
    double Median(const std::string& name) const
    {
        auto samples = m_samples.find(name);
        if (samples == m_samples.end() || samples->second.empty())
            return 0;
        std::vector<double> v = samples->second;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    // To stdout after the console table; to stderr with the other formats, whose output
    // stays as Google Benchmark writes it.
    void PrintRatios() const
    {
        struct Pair {
            const char* ours;
            const char* theirs;
            double target; // the median ratio ours / theirs must reach this
        } pairs[] = {
            {"BM_OurCopy", "BM_Memcpy", 0.9},
            {"BM_OurCopy", "BM_SdlCopy", 1.0},
            {"BM_OurKeyedCopy", "BM_SdlKeyedCopy", 3.0},
            {"BM_OurConstAlpha", "BM_SdlSurfaceAlpha", 2.0},
            {"BM_OurHalfMix", "BM_SdlSurfaceAlpha128", 2.0},
        };
        std::FILE* out = dynamic_cast<benchmark::ConsoleReporter*>(m_display) ? stdout : stderr;
        std::fprintf(out, "\nmedians of %zu rounds\n%-18s %10s   %-22s %10s   %7s  %s\n", Rounds(), "ours", "MPix/s",
                     "theirs", "MPix/s", "ratio", "target");
        for (const Pair& p : pairs) {
            const double ours = Median(p.ours), theirs = Median(p.theirs);
            if (ours <= 0 || theirs <= 0)
                continue;
            const double ratio = ours / theirs;
            std::fprintf(out, "%-18s %10.1f   %-22s %10.1f   %7.2f  >= %.2f %s\n", p.ours, ours, p.theirs, theirs,
                         ratio, p.target, ratio >= p.target ? "ok" : "MISSED");
        }
    }

private:
    size_t Rounds() const
    {
        size_t n = 0;
        for (const auto& samples : m_samples)
            n = std::max(n, samples.second.size());
        return n;
    }

    benchmark::BenchmarkReporter* m_display;
    std::map<std::string, std::vector<double>> m_samples;
};

} // namespace

int main(int argc, char** argv)
{
    for (int round = 0; round < kRounds; round++) {
        const int n = int(sizeof kBenchmarks / sizeof kBenchmarks[0]);
        for (int i = 0; i < n; i++) {
            const auto& b = kBenchmarks[round % 2 ? n - 1 - i : i];
            benchmark::RegisterBenchmark(b.name, b.fn)->MinTime(0.1);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Shared(); // the first surface probes the processor
    WarmUp();
    std::unique_ptr<benchmark::BenchmarkReporter> display(benchmark::CreateDefaultDisplayReporter());
    const bool console = dynamic_cast<benchmark::ConsoleReporter*>(display.get()) != nullptr;
    std::fprintf(console ? stdout : stderr, "MMX path: %s, SSE2 path: %s\n", g_bMMX ? "on" : "off",
                 g_bMMX && g_bSSE2 ? "on" : "off");
    RatioReporter reporter(display.get());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
