package com.norvantic.sym;

/** Symbology-specific details of a barcode; see the subclasses. */
public class BarcodeDetails {
    public BarcodeDetails() {}
}
