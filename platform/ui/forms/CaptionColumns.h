#pragma once
#include <QString>

namespace fl {

// A grid whose column captions the caption translator may read and replace. A data grid widget
// inherits it next to QWidget, and a table model of its own may inherit it next to its Qt base;
// the translator finds either with dynamic_cast while it walks a window. (Other table views are
// translated through their model's horizontal header data.)
class CaptionColumns {
public:
    virtual ~CaptionColumns() = default;
    virtual int captionColumnCount() const = 0;
    virtual QString columnCaption(int column) const = 0;
    virtual void setColumnCaption(int column, const QString& caption) = 0;
};

} // namespace fl
