// Reading aloud a page of about 10 MB of text: how long the GUI thread is held up while
// the reader takes the text from the page in parts. A speech engine that finishes each
// paragraph on the next turn of the event loop stands in for a real one, so the figures are
// the reader's and the page's, not a voice's.
#include "components/pagereader.h"
#include "components/speechengine.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "loopbackhttpserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
class InstantSpeech : public SpeechEngine
{
public:
    void load() override
    {
        QTimer::singleShot(0, this, [this] {
            m_loaded = true;
            emit loaded();
        });
    }
    bool isLoaded() const override { return m_loaded; }
    QList<Voice> voices() const override { return {}; }
    QList<QLocale> locales() const override { return {}; }
    void setLocale(const QLocale &) override {}
    void say(int utterance, const QString &text) override
    {
        characters += text.size();
        QTimer::singleShot(0, this, [this, utterance] {
            emit started(utterance);
            emit finished(utterance);
        });
    }
    void stop() override {}
    void pause() override {}
    void resume() override {}
    void setVoice(const QString &) override {}
    void setRate(double) override {}
    void setVolume(double) override {}

    qint64 characters = 0;

private:
    bool m_loaded = false;
};

QByteArray bigPage(int paragraphs)
{
    QByteArray html = "<html><head><title>Big</title></head><body>";
    const QByteArray filler = QByteArray("word ").repeated(98);
    for (int i = 1; i <= paragraphs; ++i)
        html += "<p>P" + QByteArray::number(i) + " " + filler + "end.</p>";
    return html + "</body></html>";
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int paragraphs = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const int toRead = argc > 2 ? std::max(1, atoi(argv[2])) : 2000;

    LoopbackHttpServer server;
    if (!server.listen())
        return 1;
    const QByteArray page = bigPage(paragraphs);
    server.setPage("/big", page);
    WebBrowserFactory::warmUp();
    WebBrowser *browser = WebBrowserFactory::create(nullptr);
    if (!browser)
        return 1;
    browser->resize(800, 600);
    browser->show();
    QSignalSpy done(browser, &WebBrowser::DownloadComplete);
    browser->Navigate(server.url("/big").toString());
    if (!done.wait(120000))
        return 1;

    // The longest time between two turns of the event loop while the reading goes.
    QElapsedTimer tick;
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, tick.restart());
    });

    InstantSpeech speech;
    PageReader reader(speech);
    QElapsedTimer clock;
    qint64 firstSaid = -1;
    QObject::connect(&reader, &PageReader::progress, [&](int paragraph, int) {
        if (paragraph == 1)
            firstSaid = clock.elapsed();
        if (paragraph == toRead)
            reader.stop();
    });
    QObject::connect(&reader, &PageReader::stateChanged, &app, [&](PageReader::State state) {
        if (state == PageReader::State::Ready)
            app.quit();
    });
    tick.start();
    beat.start();
    clock.start();
    reader.read(browser);
    app.exec();
    const qint64 total = clock.elapsed();
    std::printf("page: %.1f MB of markup, %d paragraphs\n", page.size() / 1e6, paragraphs);
    std::printf("first paragraph handed to the engine after %lld ms\n", static_cast<long long>(firstSaid));
    std::printf("%d paragraphs (%lld characters) read in %lld ms\n", toRead,
                static_cast<long long>(speech.characters), static_cast<long long>(total));
    std::printf("longest the GUI thread was held up: %lld ms\n", static_cast<long long>(longest));
    delete browser;
    return 0;
}
