#include "ArticleEditForms.h"

#include "TfrmArticolForma.h"
#include "platform/forms/FormRegistry.h"

void registerArticleEditForms() {
    fl::FormRegistry::registerForm(QStringLiteral("frmArticolForma"), [] { return new TfrmArticolForma; });
}
