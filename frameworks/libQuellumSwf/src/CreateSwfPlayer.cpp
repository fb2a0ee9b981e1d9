/*
 * Hands out a new QuellumSwfPlayer built with its default limits on every call.
 */
#include "frameworks/libQuellumSwf/include/QuellumSwfPlayer.h"
#include "frameworks/libQuellumSwf/include/SwfPlayer.h"

SwfPlayerBase *CreateSwfPlayer()
{
    return new QuellumSwfPlayer;
}
