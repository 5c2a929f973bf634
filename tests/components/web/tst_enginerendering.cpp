/*
 * Checks which OpenGL renderer names count as drawn by the processor, and that the Qt Quick
 * backend in use once the engine is warmed up agrees with that answer. The table test feeds fixed
 * names to EngineSetup::softwareRenderer(); the other asks about the renderer of the machine it
 * runs on, so the value it expects differs between machines.
 */
#include "components/webbrowserfactory.h"
#include "platform/enginesetup.h"

#include <QQuickWindow>
#include <QtTest>

// Pages are shown as images where OpenGL is drawn by the processor.
class TestEngineRendering : public QObject
{
    Q_OBJECT
private slots:
    void processorRenderers_data();
    void processorRenderers();
    void engineFollowsTheRenderer();
};

void TestEngineRendering::processorRenderers_data()
{
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<bool>("software");
    QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
    QTest::newRow("softpipe") << QByteArray("softpipe") << true;
    QTest::newRow("old swrast") << QByteArray("Mesa DRI swrast") << true;
    QTest::newRow("windows software") << QByteArray("Software Rasterizer") << true;
    QTest::newRow("swiftshader") << QByteArray("Google SwiftShader") << true;
    QTest::newRow("no OpenGL") << QByteArray() << true;
    QTest::newRow("intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
    // This name holds "LLVM 15.0.6" just as the llvmpipe row does, yet the card draws: looking for
    // "LLVM" alone would sort it wrongly.
    QTest::newRow("amd") << QByteArray("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)") << false;
    QTest::newRow("nvidia") << QByteArray("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2") << false;
    QTest::newRow("virgl") << QByteArray("virgl (Mesa)") << false;
}

void TestEngineRendering::processorRenderers()
{
    QFETCH(QByteArray, renderer);
    QFETCH(bool, software);
    QCOMPARE(EngineSetup::softwareRenderer(renderer), software);
}

void TestEngineRendering::engineFollowsTheRenderer()
{
    // A backend set from outside would decide the matter, and the comparison below would say
    // nothing about the engine's setup.
    QVERIFY(qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"));
    QVERIFY(WebBrowserFactory::warmUp());
    const bool software = EngineSetup::softwareRenderer(EngineSetup::sharedRendererName());
    QCOMPARE(QQuickWindow::sceneGraphBackend() == QLatin1String("software"), software);
}

QTEST_MAIN(TestEngineRendering)
#include "tst_enginerendering.moc"
