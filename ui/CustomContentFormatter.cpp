/*
 * Overrides nothing of LengthLimitFormatter, so the base's handling applies unchanged.
 */
#include "ui/CustomContentFormatter.h"

CustomContentFormatter::CustomContentFormatter(QObject *parent)
    : LengthLimitFormatter(parent)
{}
