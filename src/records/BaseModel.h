// The records that have an id, and can be updated from newer data of the same id.
#pragma once

#include "records/Record.h"

namespace zorbel::records {

class BaseModel : public virtual foundation::IDestroy {
public:
    /// The address under which the platform's pictures lie. The owner sets it before the first load.
    [[nodiscard]] static std::string& ROOT_URL();
    /// `ROOT_URL` and the path, joined as they are. Empty while there is no root, so that a path which a server chose
    /// is never taken for a local file.
    [[nodiscard]] static std::string addressOf(std::string_view path);

    [[nodiscard]] static int parseInteger(std::string_view name, const RecordData& source) {
        return source.integer(name);
    }
    [[nodiscard]] static std::string parseString(std::string_view name, const RecordData& source) {
        return source.text(name);
    }
    [[nodiscard]] static std::string parseTrimString(std::string_view name, const RecordData& source) {
        return trimString(source.text(name));
    }
    /// Makes a blank of every line feed, and drops every carriage return.
    [[nodiscard]] static std::string trimString(std::string_view text);

    /// Reads the fields again. Throws "Mismatch!", and changes nothing, when the data is that of another id.
    virtual void update(const RecordData& data);
    [[nodiscard]] Ref<BaseModel> clone() const { return cloneModel(); }

    [[nodiscard]] int getID() const { return _id; }
    void setID(int id) { _id = id; }

protected:
    static constexpr std::string_view ID_ATTRIBUTE_NAMES = "ID,id,Id";
    /// The id of some kinds of record once they are destroyed.
    static constexpr int NO_ID = -1;

    /// The first id above 0 under those names, else whatever stands under the last.
    [[nodiscard]] static int idIn(const RecordData& source);
    int tryParsePK(const RecordData& source) { return _id = idIn(source); }

    virtual void initFromXML(const RecordData& data) = 0;
    virtual void initFromObject(const RecordData& data) = 0;

private:
    [[nodiscard]] virtual Ref<BaseModel> cloneModel() const = 0;

    int _id = 0;
};

enum class DataKind { Object, Xml };

/// Reads its fields from one kind of data; from the other kind it takes only the id.
template <class Self, class Fields, DataKind Kind = DataKind::Object>
class Model : public BaseModel, public Record<Self, Fields> {
public:
    explicit Model(const RecordData& data = {}) {
        if (data) {
            read(data, data.isXml() ? DataKind::Xml : DataKind::Object);
        }
    }

    [[nodiscard]] Ref<Self> clone() const {
        auto copy = Record<Self, Fields>::clone();
        copy->setID(getID());
        return copy;
    }

protected:
    void initFromXML(const RecordData& data) override { read(data, DataKind::Xml); }
    void initFromObject(const RecordData& data) override { read(data, DataKind::Object); }

private:
    void read(const RecordData& data, DataKind kind) {
        tryParsePK(data);
        if (kind == Kind) {
            this->_fields.read(data);
        }
    }

    [[nodiscard]] Ref<BaseModel> cloneModel() const override { return clone(); }
};

} // namespace zorbel::records
