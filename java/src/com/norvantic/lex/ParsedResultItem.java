package com.norvantic.lex;

import com.norvantic.core.basic_structures.CapturedResultItem;
import com.norvantic.core.basic_structures.EnumCapturedResultItemType;
import java.util.HashMap;
import java.util.LinkedHashMap;

/** Fields parsed out of a code's text (for example a driver's licence or a machine-readable zone). */
public class ParsedResultItem extends CapturedResultItem {
    private String mCodeType;
    private String mJsonString;
    // Insertion-ordered, so the key order is the order fields were added.
    private HashMap<String, String> mParsedFields = new LinkedHashMap<>();
    private final HashMap<String, Integer> mMappingStatus = new HashMap<>();
    private final HashMap<String, Integer> mValidationStatus = new HashMap<>();

    public ParsedResultItem() {
        this(null, null);
    }

    public ParsedResultItem(String taskName, String targetROIDefName) {
        super(EnumCapturedResultItemType.CRIT_PARSED_RESULT, taskName, targetROIDefName);
    }

    public String getCodeType() { return mCodeType; }
    public String getJsonString() { return mJsonString; }
    /** Field name to value; null when the item holds no field map. */
    public HashMap<String, String> getParsedFields() { return mParsedFields; }

    public String getFieldValue(String fieldName) {
        return mParsedFields == null ? null : mParsedFields.get(fieldName);
    }

    public int getFieldMappingStatus(String fieldName) {
        return mMappingStatus.getOrDefault(fieldName, 0);
    }

    public int getFieldValidationStatus(String fieldName) {
        return mValidationStatus.getOrDefault(fieldName, 0);
    }

    public ParsedResultItem setCodeType(String v) { mCodeType = v; return this; }
    public ParsedResultItem setJsonString(String v) { mJsonString = v; return this; }
    public ParsedResultItem setParsedFields(HashMap<String, String> v) { mParsedFields = v; return this; }

    public ParsedResultItem addField(String name, String value, int mappingStatus, int validationStatus) {
        if (mParsedFields == null) {
            mParsedFields = new LinkedHashMap<>();
        }
        mParsedFields.put(name, value);
        mMappingStatus.put(name, mappingStatus);
        mValidationStatus.put(name, validationStatus);
        return this;
    }
}
