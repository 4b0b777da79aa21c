#pragma once
// What the App does once the user confirmed deleting a category: its
// downloads move to General, or leave the list (their files stay on disk;
// running ones move to General instead); the category goes, the tables
// are republished, and a list showing it shows all downloads.

#include "model/categories/category.h"

namespace harvel::app {

class App;

void delete_category_now(App& app, const model::Category& key, bool remove_downloads);

}  // namespace harvel::app
