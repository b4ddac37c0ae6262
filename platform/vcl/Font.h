#pragma once

#include "platform/vcl/Color.h"

#include <QFlags>
#include <QFont>
#include <QString>
#include <functional>

namespace platform::vcl {

enum TFontStyle : quint8 { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

enum TFontPitch : quint8 { fpDefault, fpVariable, fpFixed };

inline constexpr quint8 ANSI_CHARSET = 0;
inline constexpr quint8 DEFAULT_CHARSET = 1;

// The attributes a font assignment copies. Height below 0 is the character
// height in pixels without the internal leading, above 0 the cell height.
struct TFontData
{
    QString name = QStringLiteral("MS Sans Serif");
    int height = -11;
    TFontStyles style;
    TColor color = clWindowText;
    quint8 charset = DEFAULT_CHARSET;
    TFontPitch pitch = fpDefault;

    bool operator==(const TFontData &) const = default;
};

// A font description as the system's font mapper takes it: the attributes
// and the turn of the baseline, in tenths of a degree counter-clockwise.
struct LogFont
{
    TFontData data;
    int escapement = 0;
};

// The platform's font object: its attributes, and a change handler that
// runs after every change of them.
class TFont
{
public:
    TFont() = default;
    explicit TFont(const TFontData &data) : m_data(data) {}
    TFont(const TFont &) = delete;
    TFont &operator=(const TFont &) = delete;

    const TFontData &data() const { return m_data; }
    QString name() const { return m_data.name; }
    int height() const { return m_data.height; }
    int size() const;
    TFontStyles style() const { return m_data.style; }
    TColor color() const { return m_data.color; }
    quint8 charset() const { return m_data.charset; }
    TFontPitch pitch() const { return m_data.pitch; }

    void setName(const QString &name);
    void setHeight(int height);
    void setSize(int points);
    void setStyle(TFontStyles style);
    void setColor(TColor color);
    void setCharset(quint8 charset);
    void setPitch(TFontPitch pitch);

    // Takes over face, height, style, colour, character set and pitch.
    void assign(const TFont &other) { assign(other.m_data); }
    void assign(const TFontData &data);

    void setOnChange(std::function<void()> handler) { m_onChange = std::move(handler); }

    LogFont description() const { return LogFont{m_data, 0}; }
    QFont toQFont() const { return toQFont(m_data); }
    static QFont toQFont(const TFontData &data);

private:
    template<typename T>
    void update(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        changed();
    }
    void changed();

    TFontData m_data;
    std::function<void()> m_onChange;
};

} // namespace platform::vcl
