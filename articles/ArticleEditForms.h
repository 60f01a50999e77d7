#pragma once
// Registers the article edit form and the suppliers' catalogue it imports from.
void registerArticleEditForms();
