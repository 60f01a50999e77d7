#pragma once
#include <QString>

namespace fl {

// A grid whose column captions the caption translator may read and replace. A data grid widget
// inherits it next to QWidget; the translator finds it with dynamic_cast while it walks a window.
// (Plain QTableViews are translated through their model's horizontal header data instead.)
class CaptionColumns {
public:
    virtual ~CaptionColumns() = default;
    virtual int captionColumnCount() const = 0;
    virtual QString columnCaption(int column) const = 0;
    virtual void setColumnCaption(int column, const QString& caption) = 0;
};

} // namespace fl
