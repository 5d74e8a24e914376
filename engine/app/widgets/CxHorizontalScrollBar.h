// CxHorizontalScrollBar: the horizontal scroll bar under its own name (the
// options dialog's volume bars).
#pragma once
#include "app/widgets/CxScrollBar.h"

class CxHorizontalScrollBar : public CxScrollBar {};
