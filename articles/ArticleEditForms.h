#pragma once
// Registers the article edit form with the form registry.
void registerArticleEditForms();
