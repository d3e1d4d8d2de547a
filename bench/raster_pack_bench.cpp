#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPainter>

#include "print/raster_writer.h"

// A 45 x 65 mm label's page on a 203 dpi head, packed into the driver's dots
// and written to the spool: the part of a raster job after the painting.
namespace {

// A black-ink head of `bits` a dot (1 as CUPS' label drivers have it).
cups_page_header2_t label_header(unsigned bits) {
    cups_page_header2_t h{};
    h.cupsPageSize[0] = h.cupsImagingBBox[2] = 45 / 25.4f * 72;
    h.cupsPageSize[1] = h.cupsImagingBBox[3] = 65 / 25.4f * 72;
    h.HWResolution[0] = h.HWResolution[1] = 203;
    h.cupsWidth = unsigned(h.cupsPageSize[0] * 203 / 72);
    h.cupsHeight = unsigned(h.cupsPageSize[1] * 203 / 72);
    h.cupsColorSpace = CUPS_CSPACE_K;
    h.cupsColorOrder = CUPS_ORDER_CHUNKED;
    h.cupsBitsPerColor = h.cupsBitsPerPixel = bits;
    h.cupsBytesPerLine = (h.cupsWidth * bits + 7) / 8;
    h.cupsNumColors = 1;
    return h;
}

QImage painted_label(const print::RasterWriter& writer) {
    QImage page = writer.blank_page();
    QPainter p(&page);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(20);
    p.setFont(font);
    for (int y = 24; y < page.height(); y += 24)
        p.drawText(QPointF(4, y), QStringLiteral("品名 原材料名 内容量 賞味期限 0123"));
    return page;
}

void BM_PackPage(benchmark::State& state) {
    const print::RasterWriter writer(-1, label_header(unsigned(state.range(0))), 203);
    const QImage page = painted_label(writer);
    for (auto _ : state) benchmark::DoNotOptimize(writer.pack_page(page));
}
BENCHMARK(BM_PackPage)->ArgName("bits")->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// One label's page into a stream on /dev/null, header and dots.
void BM_WritePacked(benchmark::State& state) {
    const int fd = ::open("/dev/null", O_WRONLY);
    print::RasterWriter writer(fd, label_header(1), 203);
    const QByteArray packed = writer.pack_page(painted_label(writer));
    for (auto _ : state)
        if (!writer.write_packed(packed)) state.SkipWithError("write failed");
    writer.close();
    ::close(fd);
}
BENCHMARK(BM_WritePacked)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
