#pragma once

#include <QByteArray>

// The engine's back/forward history as QWebEngineHistory writes it to a QDataStream: a
// version (3, or 4 with each entry's icon address), the number of entries, the current
// index, then per entry its address, title, the engine's page state, how it was reached,
// whether it came from a form sent by POST, referrer, first address asked for, user agent
// switch, time and HTTP status.
namespace HistoryStream {

// The same history without what a form sent: the engine keeps the body of a POST (a
// sign-in's password among its fields) in the page state of the page that answered it, so
// those entries are left out. When the page shown is one, no history is kept at all (empty),
// and the window comes back by its address alone, loaded without sending the form again.
// Other entries keep the engine's page state (scroll place, what was typed into text fields,
// never the value of a password field, which the engine does not keep). Empty too when
// state is not such a history.
QByteArray withoutFormData(const QByteArray &state);

} // namespace HistoryStream
