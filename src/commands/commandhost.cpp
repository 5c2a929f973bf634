#include "commandhost.h"

#include "browser/frmbrowser.h"

frmBrowser *CommandHost::activeBrowser() const { return qobject_cast<frmBrowser *>(ActiveForm()); }
