#include "ArticleForms.h"

#include "ArticlePickLists.h"
#include "TfrmArticol.h"
#include "TfrmTip_ies_mif.h"
#include "platform/ui/forms/FormRegistry.h"

void registerArticleForms() {
    for (const fl::nom::Descriptor* d : articles::articlePickLists()) fl::nom::registerMember(*d);
    fl::FormRegistry::registerForm(QStringLiteral("frmTip_ies_mif"), [] { return new TfrmTip_ies_mif; });
    fl::FormRegistry::registerForm(QStringLiteral("frmArticol"), [] { return new TfrmArticol; });
}
