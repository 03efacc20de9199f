// Cost of one engine frame: 500 objects with a component each and 100 running sequences.
#include "engine/engine.h"
#include "engine/primitives.h"

#include <benchmark/benchmark.h>

namespace {

struct Spinner : eng::ComponentOf<Spinner> {
    static constexpr const char* kTypeName = "Spinner";
    float angle = 0;
    void update() override { angle += 1.5f; }
};

// Never returns, so the 100 sequences started below keep running through the whole measurement.
// The pointer is held across suspensions, so the component must outlive the sequence.
eng::Task pulse(Spinner* s) {
    for (;;) {
        // 0.05 s is about three frames of 1/60 s.
        co_await eng::Wait{0.05};
        s->angle = 0;
        co_await eng::NextFrame{};
    }
}

void BM_Frame500Objects100Sequences(benchmark::State& state) {
    eng::Engine e;
    for (int i = 0; i < 500; ++i) {
        auto& o = e.create("cell" + std::to_string(i));
        o.setTag(i % 2 ? "Bleu" : "Rouge");
        auto& s = o.add<Spinner>();
        o.add<eng::SpriteRenderer>();
        o.add<eng::Collider2D>();
        if (i < 100) s.startSequence(pulse(&s));
    }
    // One untimed frame first, so that first-frame work stays out of the measurement.
    e.runFrame(1.0 / 60);
    for (auto _ : state) e.runFrame(1.0 / 60);
    state.counters["sequences"] = static_cast<double>(e.runningSequences());
}
BENCHMARK(BM_Frame500Objects100Sequences);

}  // namespace

BENCHMARK_MAIN();
