#pragma once

#include <QFrame>
#include <QList>

class QLabel;
class QTimer;

// The splash window, shown at start and again as the About box. It exists at most
// once; it closes on the first of its three triggers (timer, a key press that types a
// character, a click on Frame1) and then brings up the main window.
class frmsplash : public QFrame
{
    Q_OBJECT
public:
    // The single splash window, created (not shown) on first use.
    static frmsplash *instance();
    // The splash window if it exists, else nullptr.
    static frmsplash *existing();

    // Shows the window centred on the screen; when it is already shown, only brings it
    // to the front (its timer keeps counting).
    void showSplash();
    // As the About box: also names the Qt and the web engine the program runs on (lines of
    // text, beside the version), which the start-up splash leaves out so that it shows
    // before the engine is loaded.
    void showEngineVersions(const QString &versions);

    QTimer *Timer1() const { return m_timer1; }
    QFrame *Frame1() const { return m_frame1; }
    // lblCopyright(0..3); objectNames "lblCopyright0" to "lblCopyright3".
    QLabel *lblCopyright(int index) const;

    void Form_KeyPress();
    void Frame1_Click();
    void Timer1_Timer();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit frmsplash(QWidget *parent = nullptr);
    void buildControls();
    QLabel *addLabel(const char *name, const QString &text, const QFont &font, double left,
                     double top, double width, double height, bool sizedToText);
    void closeAndShowMain();
    // Sizes the labels that fit their text and sets the icon, once the window is exposed.
    void finishOnScreen();

    QTimer *m_timer1 = nullptr;
    QFrame *m_frame1 = nullptr;
    QLabel *m_lblCopyright[4] = {};
    QList<QLabel *> m_sizedToText;
    bool m_framePressed = false;
};
