/*
 * Exposes the window's four fields as runtime properties and empties its options dictionary when
 * the window is destroyed.
 */
#include "ui/window/tg_nwindow.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TGNWindow)

void TGNWindow::defineMethods(objc::ClassBuilder<TGNWindow>& b)
{
    b.property("options", &TGNWindow::options, &TGNWindow::setOptions);
    b.property("pageInStyle", &TGNWindow::pageInStyle, &TGNWindow::setPageInStyle);
    // Property names stand as spelled, and lookups by key must use them exactly.
    b.property("callbakcId", &TGNWindow::callbakcId, &TGNWindow::setCallbakcId);
    b.property("m_pSubViewDict", &TGNWindow::m_pSubViewDict, &TGNWindow::setM_pSubViewDict);
}

TGNWindow::~TGNWindow()
{
    if (m_options)
        m_options->removeAllObjects();
    m_options = nullptr;
    m_callbakcId.clear();
    m_pageInStyle.clear();
}
