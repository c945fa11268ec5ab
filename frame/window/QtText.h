// Texts cross into Qt and back only here: the program's texts are code page 1251.
#pragma once

#include <QString>
#include <string>
#include <string_view>

QString ToQ(std::string_view cp1251);
std::string FromQ(const QString& text);
