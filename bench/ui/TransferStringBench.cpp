// The chat escaping of a 4 KB message against a plain copy of the same bytes. The "ratio"
// counter of the comparison says how many copies one escaping costs.
#include "ui/TransferString.h"

#include <QString>

#include <chrono>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// A typical long message: words and spaces, a few line breaks, markup characters and Chinese.
QString message4K()
{
    const QString piece = QStringLiteral("老师好, 我想问一下 <第三题> 的答案 & 解题思路:\r\n"
                                         "a < b && c > d, 请看 line two\n");
    QString text;
    while (text.toUtf8().size() < 4096)
        text += piece;
    while (text.toUtf8().size() > 4096)
        text.chop(1);
    return text;
}

// The reference: the same bytes copied into a fresh buffer.
QString plainCopy(const QString &text)
{
    QString copy(text.size(), Qt::Uninitialized);
    std::memcpy(copy.data(), text.constData(), size_t(text.size()) * sizeof(QChar));
    return copy;
}

void BM_EscapeMessage(benchmark::State &state)
{
    const QString text = message4K();
    for (auto _ : state)
        benchmark::DoNotOptimize(TransferString::getEscapeString(text));
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

void BM_CopyMessage(benchmark::State &state)
{
    const QString text = message4K();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainCopy(text));
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

// Both in one run, timed alternately so that both see the same machine state.
void BM_EscapeVersusCopy(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const QString text = message4K();
    Clock::duration escaping{};
    Clock::duration copying{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(TransferString::getEscapeString(text));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(plainCopy(text));
        const auto t2 = Clock::now();
        escaping += t1 - t0;
        copying += t2 - t1;
    }
    const double copyTime
        = double(std::chrono::duration_cast<std::chrono::nanoseconds>(copying).count());
    const double escapeTime
        = double(std::chrono::duration_cast<std::chrono::nanoseconds>(escaping).count());
    state.counters["ratio"] = copyTime > 0 ? escapeTime / copyTime : 0;
}

} // namespace

BENCHMARK(BM_EscapeMessage);
BENCHMARK(BM_CopyMessage);
BENCHMARK(BM_EscapeVersusCopy);

BENCHMARK_MAIN();
