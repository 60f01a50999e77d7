#pragma once
// The article register's windows: the browser and the article pick lists.

// Registers them with the form registry (start-up calls it once).
void registerArticleForms();
