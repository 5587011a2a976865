#include "fennory/json/out_of_line.hpp"
#include "fennory/model/json/inlines.hpp"

// The properties' tables come with inlines.hpp, which also reads the boxes
// that paragraph borders are kept in.
template struct fennory::json::OutOfLineReader<fennory::model::RunProperties>;
template struct fennory::json::OutOfLineWriter<fennory::model::RunProperties>;
template struct fennory::json::OutOfLineReader<fennory::model::ParagraphProperties>;
template struct fennory::json::OutOfLineWriter<fennory::model::ParagraphProperties>;
