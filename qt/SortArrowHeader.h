// The result list's header: its sort arrow points the way the Windows window's does, up (▲) for an
// ascending sort and down for a descending one. Qt hands the style "sort down" for an ascending order
// (the arrow of the Mac and KDE convention); the header's own order stays Qt's, only the picture turns.
#pragma once

#include <QHeaderView>

class TSortArrowHeader : public QHeaderView {
public:
    explicit TSortArrowHeader(QWidget* parent = nullptr);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};
