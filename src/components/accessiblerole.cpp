#include "accessiblerole.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace {
const char RoleProperty[] = "pellistoAccessibleRole";
const char BusyProperty[] = "pellistoAccessibleBusy";

class RoledAccessible : public QAccessibleWidget
{
public:
    RoledAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override
    {
        QString result = QAccessibleWidget::text(t);
        // A label given another role is still read by what it shows, a part of a window
        // that has a caption of its own by that caption.
        if (t == QAccessible::Name && result.isEmpty()) {
            if (const auto *label = qobject_cast<const QLabel *>(widget()))
                result = label->text();
            else
                result = widget()->windowTitle();
        }
        return result.trimmed();
    }

    QAccessible::State state() const override
    {
        QAccessible::State result = QAccessibleWidget::state();
        result.busy = widget()->property(BusyProperty).toBool();
        return result;
    }
};

// Qt asks for every object that has the focus, the web engine's own view items included;
// those come from a library that does not export their type information, which the
// sanitizers' check of an object's dynamic type needs (a false report): that check stays
// off here.
__attribute__((no_sanitize("vptr")))
QAccessibleInterface *roledInterface(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(RoleProperty);
    if (!role.isValid())
        return nullptr;
    return new RoledAccessible(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}
} // namespace

namespace AccessibleRole {

void set(QWidget *widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(roledInterface);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(RoleProperty, int(role));
    // While a screen reader listens, Qt makes a widget's interface as soon as the widget
    // is created, before its constructor could say more: that one goes, so that the next
    // question makes it anew with the role.
    QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(widget);
    if (existing && !dynamic_cast<RoledAccessible *>(existing))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

void setBusy(QWidget *widget, bool busy)
{
    if (widget->property(BusyProperty).toBool() == busy)
        return;
    widget->setProperty(BusyProperty, busy);
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace AccessibleRole
