// Cost of the address history rewrite that follows every completed navigation, with a
// history of 100 and of 10 000 entries.
#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "components/webbrowserfactory.h"
#include "fakewebbrowser.h"

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<frmBrowser> windowWithHistory(int entries)
{
    WebBrowserFactory::setCreator([](QWidget *parent) -> WebBrowser * { return new FakeWebBrowser(parent); });
    auto window = std::make_unique<frmBrowser>(nullptr);
    window->resize(1024, 768);
    window->show();
    QStringList addresses;
    addresses.reserve(entries);
    for (int i = 0; i < entries; ++i)
        addresses.append(QStringLiteral("http://www.example.com/pages/%1/index.html").arg(i));
    QComboBox *box = addressBox(window.get());
    box->addItems(addresses);
    box->setCurrentIndex(0);
    return window;
}

// The worst case: the completed address is the last entry, so the whole list is searched
// before the entry moves to the top; the list keeps its length.
void lastEntryCompletes(benchmark::State &state)
{
    const int entries = int(state.range(0));
    const std::unique_ptr<frmBrowser> window = windowWithHistory(entries);
    auto *browser = qobject_cast<FakeWebBrowser *>(window->browser());
    const QComboBox *box = addressBox(window.get());
    for (auto _ : state) {
        const QString address = box->itemText(entries - 1);
        browser->setLocationURL(address);
        window->brwWebBrowser_NavigateComplete2(address);
    }
    if (box->count() != entries)
        state.SkipWithError("the history changed its length");
}

// An address new to the history: searched in vain, then put on top (the list grows by
// one entry per iteration).
void newAddressCompletes(benchmark::State &state)
{
    const std::unique_ptr<frmBrowser> window = windowWithHistory(int(state.range(0)));
    auto *browser = qobject_cast<FakeWebBrowser *>(window->browser());
    int visit = 0;
    for (auto _ : state) {
        const QString address = QStringLiteral("http://www.example.org/new/%1").arg(++visit);
        browser->setLocationURL(address);
        window->brwWebBrowser_NavigateComplete2(address);
    }
}

} // namespace

BENCHMARK(lastEntryCompletes)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(newAddressCompletes)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
